// The checked records written out again as the plain text dxflib reads.

#include <span>
#include <string_view>

#include "platform/cadhost/CadDxfScan.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/dxflib/DxflibRead.h"

namespace {

// A HATCH goes under a type of record dxflib passes over, since dxflib
// would trust its counts; the reader reads its groups itself.
class TFeedText : public TDxfRecords {
public:
    explicit TFeedText(TDxfFeed& Feed) : FFeed(Feed) {}

    void Record(const std::vector<TDxfGroup>& R, std::span<const TDxfVertex>) override
    {
        std::string_view type = R[0].Value;
        const size_t b = type.find_first_not_of(" \t");
        type = b == std::string_view::npos ? std::string_view() : type.substr(b, type.find_last_not_of(" \t") - b + 1);
        const bool hatch = type == "HATCH";
        for (const TDxfGroup& g : R) {
            FFeed.Text += IntToStr(g.Code);
            FFeed.Text += '\n';
            if (hatch && &g == &R[0])
                FFeed.Text += kDxfHatchRecord;
            else
                FFeed.Text.append(g.Value.data(), g.Value.size());
            FFeed.Text += '\n';
            FFeed.Lines.push_back(g.Line);
        }
    }

private:
    TDxfFeed& FFeed;
};

}  // namespace

TDxfFeed ScanDxfFeed(const std::string& Bytes, const String& FileName)
{
    TDxfFeed feed;
    feed.Text.reserve(Bytes.size());   // the records fed are at most the whole file
    TFeedText text(feed);
    feed.NotRead = ScanDxf(std::string_view(Bytes), FileName, text);
    return feed;
}
