#include "ui/editors/text/cxEditPublished.h"

const TEnumNames& cxCharCaseNames()
{
    static const TEnumNames names = {"ecNormal", "ecUpperCase", "ecLowerCase"};
    return names;
}

const TEnumNames& cxEchoModeNames()
{
    static const TEnumNames names = {"eemNormal", "eemPassword"};
    return names;
}

const TEnumNames& cxImeModeNames()
{
    static const TEnumNames names = {"imDisable", "imClose",   "imOpen",    "imDontCare",
                                     "imSAlpha",  "imAlpha",   "imHira",    "imSKata",
                                     "imKata",    "imChinese", "imSHanguel", "imHanguel"};
    return names;
}

const TEnumNames& cxTextViewStyleNames()
{
    static const TEnumNames names = {"vsNormal", "vsHideCursor", "vsButtonsOnly", "vsButtonsAutoWidth"};
    return names;
}

const TEnumNames& cxMaskKindNames()
{
    static const TEnumNames names = {"emkStandard", "emkRegExpr", "emkRegExprEx"};
    return names;
}

const TEnumNames& cxAlignmentNames()
{
    static const TEnumNames names = {"taLeftJustify", "taRightJustify", "taCenter"};
    return names;
}
