#pragma once
// What the main window offers the objects that do its subsystems' work (the
// points' processing, the section store, the boreholes, the test holes,
// capture, the link and the plot): its message boxes, the statement dataset
// of the project's database and the open project's texts; to the section's
// objects also the point table, the section's header texts and the
// processing of the points. They know the main window only through this, so
// nothing of theirs depends on its controls, menus or other commands.

#include "platform/rtl/System.h"

class TDaoDatabase;
class TDaoTable;
class TdbMd;
class TShownText;
struct TRecSetPlotInfo;
struct TPlotSettings;
struct TPointPrecision;
struct TSetplotLayerValues;

// The program's folder (with its trailing '/'), which holds what ships with
// it, and its title, which captions its boxes; the main window takes both as
// it is created.
struct TProgramInfo {
    String Path;
    String Title;
};

// The open project's texts for the title blocks of logs and curves; nothing
// fills them yet, so they print empty.
struct TrecWorkInfo {
    String Text1, Text2, Text3, Text4, Text5, Text6;
};

class TMainHost {
public:
    virtual ~TMainHost() = default;
    // A box captioned with the application's title. Kind '?' Yes/No/Cancel,
    // 'E' OK with a warning, 'I' OK with information, 'Q' Yes/No with No as
    // default; any other kind shows nothing and answers IDCANCEL.
    virtual int MsgBox(const String& Text, char Kind) = 0;
    virtual int AskYesNo(const String& Text) = 0;
    // The statement dataset on the project's database that any command may
    // use for statements of its own (closed and reused, never kept open).
    virtual TDaoTable& StatementQuery() = 0;
    // The project's data module: its database, the borehole tables over it
    // and the style sheets every grid of the program shares.
    virtual TdbMd& ProjectData() const = 0;
    virtual const TrecWorkInfo& ProjectTexts() const = 0;
    // The open project's folder, without a trailing '/' (empty while none is open).
    virtual const String& ProjectFolder() const = 0;
    virtual const TProgramInfo& Program() const = 0;
};

// The texts the window shows about the open section and the link: the
// section header's rows, the drawing's caption and the link's status.
struct TSectionTexts {
    TShownText& Number;
    TShownText& Name;
    TShownText& Handle;
    TShownText& Layer;
    TShownText& Type;
    TShownText& Elevation;
    TShownText& Length;
    TShownText& DrawingCaption;
    TShownText& LinkStatus;
};

// The section the window works on: the stored row it was read from or last
// saved to, whether it changed since, and the number its last point was given.
struct TOpenSection {
    int ID = 0;   // 0 or -1: the working section has no stored row
    bool Modified = false;
    int PointCounter = 0;
};

// The options that say what follows a capture and how the points are processed.
struct TProcessingOptions {
    bool AutoInsert = false, AutoFilter = false, AutoCalcH = false;
    // A sort writes each point's number beside it in the linked drawing.
    bool AutoAddText = false;
    // The filter drops a contour point this close to the point before it.
    double FilterDistance = 0.01;
};

// What the section's objects (the processing, the store, the link, capture,
// the plot) need of the main window.
class TSectionHost : public TMainHost {
public:
    virtual TDaoDatabase* DB() const = 0;
    // A box captioned with the application's title: Yes/No/Cancel with Cancel
    // as the default.
    virtual int AskYesNoCancel(const String& Text) = 0;
    // GetPoint, the section's points, as the point grid shows them.
    virtual TDaoTable& Points() = 0;
    // The number of rows of GetPoint (0 while it is closed).
    virtual int PointCount() = 0;
    // Empties GetPoint; false (after saying why) when that failed.
    virtual bool ClearSectionPoints() = 0;
    // Every command's item is enabled as the points and the link allow.
    virtual void UpdateCommandState() = 0;
    // A new working section: no points, unnamed, unmodified, nothing captured.
    virtual void ResetSection() = 0;
    // After a pick in the drawing program the person works here again.
    virtual void ActivateMain() = 0;
    virtual TSectionTexts Texts() = 0;
    // The section the points belong to: a capture numbers its points on and
    // marks it modified.
    virtual TOpenSection& Section() = 0;
    // The point table's formats and the tolerances they imply, as the
    // precision window last set them.
    virtual const TPointPrecision& Precision() const = 0;

    // The processing a capture's points go through, as the options say; the
    // main window runs it on the object that does it.
    virtual TProcessingOptions ProcessingOptions() const = 0;
    virtual bool InterpolateContourPoints() = 0;
    virtual void SortData() = 0;
    virtual void FilterPoints() = 0;
    virtual void CalcMissingElevations() = 0;
    virtual bool ClassifyPointsByLayer() = 0;

    // The map-layer settings, and their window shown modally: it reads the
    // corrections as it shows and puts the chosen ones into effect as it closes.
    virtual TSetplotLayerValues& MapLayers() = 0;
    virtual void ShowMapLayers() = 0;

    // Before a plot: the section has a name and number (asked for when it
    // has none; false when the person declined), and the plot settings are
    // confirmed when the wizard is to show (false when cancelled).
    virtual bool EnsureSectionNamed() = 0;
    virtual bool ConfirmPlotSettings() = 0;
    // The open section's plot settings, which the plot draws by.
    virtual const TRecSetPlotInfo& PlotInfo() const = 0;
    // The same with the custom bottom-row table: the store saves and loads
    // them with the section.
    virtual TPlotSettings& SectionPlotSettings() = 0;
    // The section-name dialog and the section manager, shown modally over
    // the store's texts and table: mrOk or mrCancel.
    virtual int InputSectionName() = 0;
    virtual int ManageSection() = 0;
    // The name and number the drawn section is titled with.
    virtual String SectionTitleName() const = 0;
    virtual String SectionTitleNumber() const = 0;
};
