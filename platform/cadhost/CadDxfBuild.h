#pragma once
// Entities made from the groups of a DXF record, the same for every way a
// drawing is read.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadDxfScan.h"
#include "platform/cadhost/CadDxfText.h"
#include "platform/cadhost/CadEntity.h"

class TCadDrawing;

// The alignment of a text from its horizontal (72) and vertical (73) justification.
int DxfTextAlignment(int H, int V);

// The name of a code page as a file's $DWGCODEPAGE gives it.
const char* DxfCodePageName(TDxfCodePage Page);

// What a multiline text gives: its text (formatting and all), where it
// stands, its height, line spacing factor, the direction of its x axis or
// else its angle in degrees, its attachment point (1 to 9) and style.
struct TDxfMText {
    String Text;
    TCadPoint Insertion;
    double Height = 2.5;
    double LineSpacing = 1;
    double DirX = 0, DirY = 0;
    double AngleDegrees = 0;
    int Attachment = 1;
    String Style;
};

// A multiline text is shown as one text a line, its formatting left out:
// the lines stacked a line spacing apart from its attachment point.
std::vector<std::unique_ptr<TCadText>> DxfMTextLines(const TDxfMText& M);

// Where the entities read go: model space, the block being read, or
// nowhere (inside a layout's block or a block without a name).
class TDxfDestination {
public:
    explicit TDxfDestination(TCadDrawing& Drawing) : FDrawing(Drawing) {}

    // Model and paper space are layouts, not blocks of the drawing's own;
    // release 12 files name them $MODEL_SPACE and $PAPER_SPACE. A block
    // without a name cannot be referred to.
    void OpenBlock(const String& Name, const TCadPoint& Base);
    void CloseBlock();
    void PassOver();
    void Store(std::unique_ptr<TCadEntity> E);

private:
    TCadDrawing& FDrawing;
    TCadBlock* FBlock = nullptr;
    bool FSkipping = false;
};

// Decodes the text value of group Code of the record being read (the line
// named on failure is that of the record's last group of that code).
using TDxfTextOf = std::function<String(std::string_view Value, int Code)>;

// A hatch from the groups of its record: its first boundary path (a
// polyline, or straight line edges), its pattern, its pattern lines and its
// seed point. Null, with Why set, for a hatch this drawing cannot hold.
std::unique_ptr<TCadHatch> DxfHatch(const std::vector<TDxfGroup>& R, const TDxfTextOf& Text, const char*& Why);

// Runs Read: whatever fails on the way other than the project's own errors
// (memory running out, a library's exception) is a file that was not read.
std::unique_ptr<TCadDrawing> DxfRefusingFailures(const String& FileName,
                                                 const std::function<std::unique_ptr<TCadDrawing>()>& Read);

// How a read shares a large file among threads: the pieces of its ENTITIES
// section are read on as many threads, each piece cut at the first entity
// after every so many bytes. Tests force small pieces to cut every file.
struct TDxfPieces {
    size_t SmallestFile = 8u << 20;   // a smaller file is read on one thread
    int Threads = 0;                  // 0: the processors the program may run on, at most four
    size_t PieceBytes = 0;            // 0: four pieces a thread
    std::vector<size_t> Targets;      // where to cut instead (offsets into the file)
    int* Joined = nullptr;            // told how many pieces were joined (0: the file was read whole)
};

// LoadDxf, the file shared among threads as Pieces says.
std::unique_ptr<TCadDrawing> LoadDxfInPieces(const String& FileName, std::vector<String>* Notes,
                                             const TDxfProgress& Progress, const TDxfPieces& Pieces);
