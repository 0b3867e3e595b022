/*
 * Lets an engineer write a new device template in two grids, one of objects and one of M-Bus
 * requests, and save it as a template file. The constructor sets only the window's look, size,
 * title and hints. buildControls runs on the first show and makes the title panel, a tab widget
 * whose two pages each hold one grid, and a row of buttons. Each FormShow empties both grids and
 * forgets any copied row. The row buttons act on the grid that activeIndex picks from the page
 * shown. Create Template checks both grids into List_BACnet and List_MBus, asks for a name, writes
 * the file and then empties the lists again.
 */
#include "mbus/master/window/UTemplate_Creation.h"

#include "controls/button/FormButton.h"
#include "controls/grid/column/ColumnGrid.h"
#include "mbus/master/TemplateTables.h"
#include "mbus/master/TextInput.h"
#include "mbus/master/window/WindowParts.h"
#include "platform/fs/Files.h"
#include "platform/text/UserError.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "workspace/Workspace.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mbus::master {

using workspace::text;

namespace {

// Pixel widths, one per column: 13 for the object grid and 8 for the request grid, with column 0
// holding the row numbers.
constexpr int kObjectWidths[kObjectColumns] = {40, 50, 60, 70, 100, 75, 95, 80, 110, 50, 55, 140, 120};
constexpr int kRequestWidths[kRequestColumns] = {40, 80, 90, 260, 90, 70, 80, 90};
constexpr int kButtonPanelHeight = 40;

// The grid is made without a parent and then moved into the page's zero-margin layout so that it
// fills the page. The tab caption stays empty until Set_Lang sets it.
QWidget* addPage(QTabWidget* pages, const QString& name, TExtColumnGrid* grid)
{
    auto* page = new QWidget();
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pages->addTab(page, QString());
    grid->setParent(page);
    layout->addWidget(grid);
    return page;
}

} // namespace

// Set_Lang runs here before any control exists, so it only sets the title and fills the two hint
// lists.
TFTemplate_Creation::TFTemplate_Creation(QWidget* parent) : platform::Form(parent)
{
    // FormCreate: the window itself; its two grids and buttons wait for the first show.
    setObjectName(QStringLiteral("FTemplate_Creation"));
    setFont(platform::uiFont(QStringLiteral("Verdana"), 8));
    platform::setBackgroundColor(this, kWindowBackground);
    setClientSize(kClientWidth, kClientHeight);
    Set_Lang();
}

void TFTemplate_Creation::buildControls()
{
    const TitlePanel title = addTitlePanel(this, kClientWidth);
    L_SW_Code = title.code;
    L_SW_Desc = title.description;

    // The height left for the tab pages between the title panel and the button panel.
    const int middle = kClientHeight - kTitleHeight - kButtonPanelHeight;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, kTitleHeight, kClientWidth, middle);
    // One row more than kTemplateRows, because row 0 is the header row.
    ACG_BACnet = addGrid(nullptr, QStringLiteral("ACG_BACnet"), kObjectColumns, kTemplateRows + 1, kObjectWidths, true);
    ACG_MBus = addGrid(nullptr, QStringLiteral("ACG_MBus"), kRequestColumns, kTemplateRows + 1, kRequestWidths, true);
    TS_BACnet = addPage(PageControl1, QStringLiteral("TS_BACnet"), ACG_BACnet);
    TS_MBus = addPage(PageControl1, QStringLiteral("TS_MBus"), ACG_MBus);
    setUpGrid(ACG_BACnet);
    setUpGrid(ACG_MBus);
    // The object grid has no hint on column 0, so header column c takes Hint_BACnet[c - 1]. For
    // example, column 3 shows Hint_BACnet[2]. The request grid maps column c straight to
    // Hint_MBus[c].
    ACG_BACnet->OnGridHint = [this](controls::grid::TExtStringGrid*, int row, int col, QString& hint) {
        if (row == 0 && col >= 1 && col <= Hint_BACnet.size())
            hint = Hint_BACnet[col - 1];
    };
    ACG_MBus->OnGridHint = [this](controls::grid::TExtStringGrid*, int row, int col, QString& hint) {
        if (row == 0 && col >= 0 && col < Hint_MBus.size())
            hint = Hint_MBus[col];
    };

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("P_Button"));
    buttons->setGeometry(0, kClientHeight - kButtonPanelHeight, kClientWidth, kButtonPanelHeight);
    platform::setBackgroundColor(buttons, kWindowBackground);
    int slot = 0;
    // Each call takes the next slot, so the order of the add calls sets the button positions 0 to
    // 7. A null handler leaves onClick unset.
    const auto add = [&](const char* name, void (TFTemplate_Creation::*handler)()) {
        controls::TFxButton* b = addRowButton(buttons, QLatin1String(name), slot++, 6);
        if (handler)
            b->onClick = [this, handler](controls::TFxButton*) { (this->*handler)(); };
        return b;
    };
    Btn_Create_Template = add("Btn_Create_Template", &TFTemplate_Creation::Btn_Create_TemplateClick);
    Btn_Cancel = add("Btn_Cancel", nullptr);
    // Cancel has no handler and closes the window through its modal result.
    Btn_Cancel->setModalResult(controls::mrCancel);
    Btn_DelRow = add("Btn_DelRow", &TFTemplate_Creation::Btn_DelRowClick);
    Btn_InsRow = add("Btn_InsRow", &TFTemplate_Creation::Btn_InsRowClick);
    Btn_CopyRow = add("Btn_CopyRow", &TFTemplate_Creation::Btn_CopyRowClick);
    Btn_PasteRow = add("Btn_PasteRow", &TFTemplate_Creation::Btn_PasteRowClick);
    Btn_Import = add("Btn_Import", &TFTemplate_Creation::Btn_ImportClick);
    Btn_Erase = add("Btn_Erase", &TFTemplate_Creation::Btn_EraseClick);
    // Called again now that the controls exist, so that captions, tab texts and column headers are
    // set.
    Set_Lang();
}

TFTemplate_Creation::~TFTemplate_Creation() = default;

void TFTemplate_Creation::setUpGrid(TExtColumnGrid* g)
{
    // A click on a row number selects the whole row.
    g->OnClickCell = [g](controls::grid::TExtStringGridInput*, int row, int col) {
        if (col == 0 && row > 0)
            g->SelectRows(row, 1);
    };
    g->OnDblClickCell = [g](controls::grid::TExtStringGridEdit*, int row, int col) {
        tables::Grid_Auto_Size_Col(g, row, col);
    };
    g->OnKeyPress = [g](QObject*, QChar& key) { tables::Grid_Enter_Next_Cell(g, key); };
}

// The hint lists are rebuilt on every call, so a change of language replaces them. Texts 1441 to
// 1452 give the 12 object hints and 1453 to 1460 give the 8 request hints.
void TFTemplate_Creation::Set_Lang()
{
    setWindowTitle(text(1400));
    Hint_BACnet.clear();
    for (int t = 1441; t <= 1452; ++t)
        Hint_BACnet << text(t);
    Hint_MBus.clear();
    for (int t = 1453; t <= 1460; ++t)
        Hint_MBus << text(t);
    if (!controlsBuilt())
        return;
    platform::setLabelText(L_SW_Desc, text(1401));
    PageControl1->setTabText(0, text(1402));
    PageControl1->setTabText(1, text(1403));
    // The order of this array must match the text numbers. Button i takes caption 1404 + i and
    // hint 1412 + i.
    controls::TFxButton* const buttons[] = {Btn_Create_Template, Btn_Cancel, Btn_DelRow, Btn_InsRow,
                                            Btn_CopyRow, Btn_PasteRow, Btn_Import, Btn_Erase};
    for (int i = 0; i < 8; ++i) {
        buttons[i]->setCaption(text(1404 + i));
        buttons[i]->setHint(text(1412 + i));
        buttons[i]->setShowHint(true);
    }
    // Object headers use texts 1420 to 1432 and request headers use texts 1433 to 1440.
    for (int c = 0; c < kObjectColumns; ++c)
        ACG_BACnet->Columns().Items(c)->SetHeader(text(1420 + c));
    for (int c = 0; c < kRequestColumns; ++c)
        ACG_MBus->Columns().Items(c)->SetHeader(text(1433 + c));
}

// ensureControls comes first because the grids may not exist yet. Clearing copyFlags_ means a
// paste needs a row copied during this showing.
void TFTemplate_Creation::FormShow()
{
    ensureControls();
    copyFlags_.clear();
    Erase_Table(ACG_BACnet);
    Erase_Table(ACG_MBus);
    // Puts each grid's cursor on the first data cell, past the header row and the row-number
    // column.
    for (TExtColumnGrid* g : {ACG_BACnet, ACG_MBus})
        g->MoveToCell(1, 1);
    PageControl1->setCurrentIndex(0);
}

// Returns 0 while the tab widget does not exist yet.
int TFTemplate_Creation::activeIndex() const { return PageControl1 && PageControl1->currentIndex() == 1 ? 1 : 0; }

TExtColumnGrid* TFTemplate_Creation::activeGrid() const
{
    // The const_cast lets this const accessor build the controls, so the grid it returns is never
    // null.
    const_cast<TFTemplate_Creation*>(this)->ensureControls();
    return activeIndex() == 1 ? ACG_MBus : ACG_BACnet;
}

void TFTemplate_Creation::Erase_Table(TExtColumnGrid* g)
{
    g->BeginUpdate();
    const int cols = tables::fullColCount(g);
    // Only the cells that differ are written: a table mostly empty is erased at little cost.
    for (int r = 1; r < g->RowCount(); ++r) {
        const QString number = QString::number(r);
        if (g->Cells(0, r) != number)
            g->SetCells(0, r, number);
        for (int c = 1; c < cols; ++c)
            if (!g->Cells(c, r).isEmpty())
                g->SetCells(c, r, QString());
    }
    g->EndUpdate();
}

void TFTemplate_Creation::Btn_DelRowClick()
{
    TExtColumnGrid* g = activeGrid();
    const int row = g->Row();
    // Row 0 is the header, so nothing happens when the cursor is there. The question shows text
    // 1488 followed by the row number.
    if (row < 1 || !platform::askYesNo(text(1488) + QString::number(row)))
        return;
    tables::Grid_Delete_Row(row, g);
}

void TFTemplate_Creation::Btn_InsRowClick()
{
    TExtColumnGrid* g = activeGrid();
    if (g->Row() >= 1)
        tables::Grid_Insert_Row(g->Row(), g);
}

void TFTemplate_Creation::Btn_CopyRowClick()
{
    TExtColumnGrid* g = activeGrid();
    if (g->Row() < 1)
        return;
    tables::Grid_Copy_Row(g, g->Row());
    // Records which grid holds the copy, so a later paste can tell whether the copy came from the
    // same grid.
    copyFlags_.copied(activeIndex());
}

void TFTemplate_Creation::Btn_PasteRowClick()
{
    TExtColumnGrid* g = activeGrid();
    if (g->Row() >= 1)
        tables::Grid_Paste_Row(g, g->Row(), copyFlags_.copiedHere(activeIndex()));
}

void TFTemplate_Creation::Btn_EraseClick()
{
    if (platform::askYesNo(text(1489)))
        Erase_Table(activeGrid());
}

void TFTemplate_Creation::Btn_ImportClick()
{
    platform::FileDialogRequest request;
    request.filter = QStringLiteral("CSV File (*.csv)");
    const QString file = platform::fileDialogs().openFile(request);
    if (file.isEmpty())
        return;
    // A name the dialog returns that does not exist as a file shows text 1491 and imports nothing.
    if (!platform::fileExists(file)) {
        platform::showError(text(1491));
        return;
    }
    if (!platform::askYesNo(text(1490)))
        return;
    // The requests' first field fills the step column.
    Import_CSV(activeGrid(), file, activeIndex() == 1 ? 0 : 1);
}

bool TFTemplate_Creation::Import_CSV(TExtColumnGrid* g, const QString& FileName, int Start_Col)
{
    // Reading and parsing happen inside the BusyCursor's scope, so the cursor is back to normal
    // before any error box. A read error leaves every row unchanged.
    std::vector<CsvRow> rows;
    try {
        const platform::BusyCursor busy;
        rows = csvRows(readTextInput(FileName));
    } catch (const platform::UserError& e) {
        platform::showError(e.message());
        return false;
    }
    const int cols = tables::fullColCount(g);
    int beyond = 0;
    g->BeginUpdate();
    // Each parsed row carries its own target row number. Rows at or beyond RowCount are counted
    // and skipped, and fields past the last column are dropped. For example, with RowCount 2001, a
    // line for row 2001 counts as beyond and the message reports 2000 rows.
    for (const CsvRow& r : rows) {
        if (r.row >= g->RowCount()) {
            ++beyond;
            continue;
        }
        for (int k = 0; k < r.fields.size() && Start_Col + k < cols; ++k)
            g->SetCells(Start_Col + k, r.row, r.fields[k]);
    }
    g->EndUpdate();
    if (beyond > 0)
        platform::messageBoxes().show(
            platform::MsgKind::Information,
            QStringLiteral("The table has %1 rows: %2 lines of the file beyond them were not imported.")
                .arg(g->RowCount() - 1)
                .arg(beyond));
    return true;
}

bool TFTemplate_Creation::Controllo_dati()
{
    ensureControls();
    // usedTemplateRows reads the cells through the lambda it is given, so it depends only on cell
    // text and the grid size.
    const auto rowsOf = [](const TExtColumnGrid* g) {
        return usedTemplateRows([g](int c, int r) { return g->Cells(c, r); }, g->RowCount(), g->ColCount());
    };
    TemplateCheck check = checkTemplateTables(rowsOf(ACG_BACnet), rowsOf(ACG_MBus));
    // On failure the message of the check is shown and List_BACnet and List_MBus are left as they
    // were.
    if (!check.ok) {
        platform::showError(check.message);
        return false;
    }
    List_BACnet = std::move(check.variables);
    List_MBus = std::move(check.requests);
    return true;
}

void TFTemplate_Creation::Delete_Lists()
{
    List_BACnet.clear();
    List_MBus.clear();
}

void TFTemplate_Creation::Create_Template_XML_File(const QString& file_Template)
{
    mbus::Create_Template_XML_File(file_Template, List_BACnet, List_MBus);
}

void TFTemplate_Creation::Btn_Create_TemplateClick()
{
    // The lists are emptied before and after, so they hold data only while a file is being
    // written. Without askTemplateName, or when the user cancels, nothing is written. A write
    // error is shown and the window stays open.
    Delete_Lists();
    if (Controllo_dati()) {
        const std::optional<QString> name = askTemplateName ? askTemplateName() : std::nullopt;
        if (name) {
            try {
                const platform::BusyCursor busy;
                Create_Template_XML_File(*name);
            } catch (const platform::UserError& e) {
                platform::showError(e.message());
            }
        }
    }
    Delete_Lists();
}

} // namespace mbus::master
