/*
 * Runs the customer configuration window for the M-Bus master models. It edits the list of devices
 * in the workspace's device list file and, for PROFINET (type 1002), the byte count in ParGen.xml.
 * The constructor sets up only the window; buildControls creates the fields, grids and buttons,
 * and FormShow loads the templates, the list and the byte limit before filling the panels.
 * Devices_List holds the shown devices, and grid row r of ACG1 shows device r − 1. kept_ holds
 * devices whose templates could not be read; they are written back unchanged on save. OK checks
 * the configuration, saves the list and then the byte count.
 */
#include "mbus/master/window/UConf_BAC_MBus_Pelvarta.h"

#include "controls/button/FormButton.h"
#include "controls/grid/column/ColumnGrid.h"
#include "mbus/master/window/WindowParts.h"
#include "platform/text/UserError.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/controls/Controls.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <QLabel>

namespace mbus::master {

using workspace::text;
using workspace::ws;

namespace {

constexpr int kDeviceColumns = 9;
constexpr int kVariableColumns = 10;
// One width per column, matching the column counts above.
constexpr int kDeviceWidths[kDeviceColumns] = {130, 75, 80, 35, 35, 45, 45, 75, 160};
constexpr int kVariableWidths[kVariableColumns] = {30, 50, 70, 60, 75, 60, 95, 45, 120, 145};
constexpr int kRightLeft = 312;
// The right-hand grids fill the client width from kRightLeft, leaving an 8-pixel margin on the
// right.
constexpr int kRightWidth = TFConf_BAC_MBus_Pelvarta::kClientWidth - kRightLeft - 8;

// The converter type is read from the workspace on every call, so the title and the byte label
// follow the current workspace.
bool isProfinet() { return ws().Converter_Type == 1002; }

template <typename T>
T* place(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(left, top, width, height);
    return w;
}

// Labels are only moved into place. Their size is set later by fitLabels in Set_Lang, once the
// captions are known.
platform::ctl::Label* label(QWidget* parent, const char* name, int left, int top)
{
    auto* l = new platform::ctl::Label(parent);
    l->setObjectName(QLatin1String(name));
    l->move(left, top);
    return l;
}

// SetCells takes the column first and then the row. Cell c of the list goes into column c.
void fillRow(TExtColumnGrid* g, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        g->SetCells(c, row, cells[c]);
}

} // namespace

TFConf_BAC_MBus_Pelvarta::TFConf_BAC_MBus_Pelvarta(QWidget* parent) : platform::Form(parent)
{
    // FormCreate: the window itself; its fields, grids and buttons wait for the first show.
    setObjectName(QStringLiteral("FConf_BAC_MBus_Pelvarta"));
    setFont(platform::uiFont(QStringLiteral("Verdana"), 8));
    platform::setBackgroundColor(this, kWindowBackground);
    setClientSize(kClientWidth, kClientHeight);
    // The controls do not exist yet, so this call sets only the title and the hint texts.
    Set_Lang();
}

void TFConf_BAC_MBus_Pelvarta::buildControls()
{
    const TitlePanel title = addTitlePanel(this, kClientWidth);
    L_SW_Code = title.code;
    L_SW_Desc = title.description;
    QFont bytesFont = platform::uiFont(QStringLiteral("Verdana"), 8, true);
    // The pixel size replaces the size given to uiFont, so the byte count is shown at a fixed 13
    // pixels.
    bytesFont.setPixelSize(13);
    L_MBus_NumByte = platform::addLabel(title.panel, QStringLiteral("L_MBus_NumByte"), 800, 40, bytesFont);

    // The left panel: a device's fields, its buttons and the converter variant.
    GB_Node = place<platform::ctl::GroupBox>(this, "GB_Node", 8, 75, 296, 386);
    L_Sel_Template = label(GB_Node, "L_Sel_Template", 10, 22);
    CB_Sel_Template = place<platform::ctl::ComboBox>(GB_Node, "CB_Sel_Template", 10, 38, 276, 22);
    L_Desc = label(GB_Node, "L_Desc", 10, 68);
    E_Desc = place<platform::ctl::Edit>(GB_Node, "E_Desc", 10, 84, 276, 22);
    L_ID_Type = label(GB_Node, "L_ID_Type", 10, 114);
    CB_ID_Type = place<platform::ctl::ComboBox>(GB_Node, "CB_ID_Type", 10, 130, 130, 22);
    L_MBus_ID = label(GB_Node, "L_MBus_ID", 156, 114);
    E_MBus_ID = place<platform::ctl::Edit>(GB_Node, "E_MBus_ID", 156, 130, 130, 22);
    CB_NodeState = place<platform::ctl::CheckBox>(GB_Node, "CB_NodeState", 10, 160, 276, 20);
    CB_IdeNumber = place<platform::ctl::CheckBox>(GB_Node, "CB_IdeNumber", 10, 182, 276, 20);
    L_MSB = label(GB_Node, "L_MSB", 10, 210);
    E_MSB = place<platform::ctl::Edit>(GB_Node, "E_MSB", 10, 226, 80, 22);
    L_SST = label(GB_Node, "L_SST", 100, 210);
    E_SST = place<platform::ctl::Edit>(GB_Node, "E_SST", 100, 226, 80, 22);
    L_ThirdField = label(GB_Node, "L_ThirdField", 190, 210);
    E_ThirdField = place<platform::ctl::Edit>(GB_Node, "E_ThirdField", 190, 226, 96, 22);
    Btn_Add = controls::addButton(GB_Node, QStringLiteral("Btn_Add"), 10, 262, 88, 28);
    Btn_Modify = controls::addButton(GB_Node, QStringLiteral("Btn_Modify"), 104, 262, 88, 28);
    Btn_Delete = controls::addButton(GB_Node, QStringLiteral("Btn_Delete"), 198, 262, 88, 28);
    L_Select_Conv = label(GB_Node, "L_Select_Conv", 10, 304);
    CB_Select_Conv = place<platform::ctl::ComboBox>(GB_Node, "CB_Select_Conv", 10, 320, 276, 22);
    // Matches the default idMBus of DeviceFields.
    E_MBus_ID->setText(QStringLiteral("1"));

    // The right side: the devices above, the selected device's variables below.
    L_Devices = label(this, "L_Devices", kRightLeft, 75);
    ACG1 = addGrid(this, QStringLiteral("ACG1"), kDeviceColumns, 2, kDeviceWidths, false);
    ACG1->setGeometry(kRightLeft, 92, kRightWidth, 190);
    // Whole-row selection, so a click marks a device, not a single cell.
    ACG1->setOptions(ACG1->options() | platform::goRowSelect);
    for (int c = 0; c < kDeviceColumns; ++c)
        ACG1->Columns().Items(c)->ReadOnly = true;
    // Columns 3 and 4 hold the two device flags. The row texts give "Y"/"N", which these check-box
    // editors show.
    for (int c : {3, 4}) {
        ACG1->Columns().Items(c)->SetEditor(controls::grid::edDataCheckBox);
        ACG1->Columns().Items(c)->SetAlignment(platform::Alignment::taCenter);
    }
    L_Vars = label(this, "L_Vars", kRightLeft, 290);
    ACG2 = addGrid(this, QStringLiteral("ACG2"), kVariableColumns, 2, kVariableWidths, true);
    ACG2->setGeometry(kRightLeft, 307, kRightWidth, 184);
    for (int c = 0; c < kVariableColumns; ++c)
        ACG2->Columns().Items(c)->ReadOnly = true;

    ACG1->OnClickCell = [this](controls::grid::TExtStringGridInput*, int, int) { ACG1Click(); };
    // The fields and the variables follow the marked device however the mark moves (keys, the
    // grid shrinking under a deleted last device): Modify writes the fields into that device.
    // The grid reports the new row before it becomes the grid's row.
    ACG1->OnRowChanged = [this](controls::grid::TExtStringGrid*, int, int row) {
        if (Devices_List.empty())
            return;
        // The reported row is used here, because ACG1->Row() still holds the previous row at this
        // point.
        showDataNode(deviceAt(row));
        showVarsList(deviceAt(row));
    };
    for (TExtColumnGrid* g : {ACG1, ACG2})
        g->OnDblClickCell = [g](controls::grid::TExtStringGridEdit*, int row, int col) {
            // A double click on a header cell sizes that column to fit its contents.
            if (row == 0)
                g->AutoSizeCol(col, 0);
        };
    ACG1->OnGridHint = [this](controls::grid::TExtStringGrid*, int row, int col, QString& hint) {
        // Hint_ACG1 holds one text per device column, 9 in all.
        if (row == 0 && col >= 0 && col < Hint_ACG1.size())
            hint = Hint_ACG1[col];
    };
    // The hints follow the shown columns after "N"; the grid names real columns (the hidden
    // Enable column is column 1).
    ACG2->OnGridHint = [this](controls::grid::TExtStringGrid*, int row, int col, QString& hint) {
        // Hint_ACG2 has 8 texts, for grid columns 2..9: column 9 gets Hint_ACG2[7].
        if (row == 0 && col >= 2 && col - 2 < Hint_ACG2.size())
            hint = Hint_ACG2[col - 2];
    };

    const int buttonsTop = kClientHeight - 38;
    Btn_OK = addRowButton(this, QStringLiteral("Btn_OK"), 0, buttonsTop);
    Btn_Cancel = addRowButton(this, QStringLiteral("Btn_Cancel"), 1, buttonsTop);
    Btn_Template = addRowButton(this, QStringLiteral("Btn_Template"), 2, buttonsTop);
    // Cancel closes through its modal result with no handler. OK sets mrOk itself, and only after
    // saving succeeds.
    Btn_Cancel->setModalResult(controls::mrCancel);
    Btn_OK->onClick = [this](controls::TFxButton*) { Btn_OKClick(); };
    Btn_Template->onClick = [this](controls::TFxButton*) { Btn_TemplateClick(); };
    Btn_Add->onClick = [this](controls::TFxButton*) { Btn_AddClick(); };
    Btn_Modify->onClick = [this](controls::TFxButton*) { Btn_ModifyClick(); };
    Btn_Delete->onClick = [this](controls::TFxButton*) { Btn_DeleteClick(); };

    ACG2->HideColumn(1);
    ACG2->Columns().Items(9)->SetWidth(145);
    // The variants offered depend on the workspace's converter type. Index 0 is chosen until
    // Load_Configuration selects the one that was saved.
    CB_Select_Conv->setItems(converterCodes(ws().Converter_Type));
    CB_Select_Conv->setItemIndex(0);
    L_MBus_NumByte->setVisible(isProfinet());
    // Called again now that the controls exist, so the captions, headers and byte label are filled
    // in.
    Set_Lang();
}

TFConf_BAC_MBus_Pelvarta::~TFConf_BAC_MBus_Pelvarta() = default;

void TFConf_BAC_MBus_Pelvarta::Set_Lang()
{
    setWindowTitle(text(isProfinet() ? 1929 : 1155));
    Hint_ACG1.clear();
    // Texts 1177..1185 give the nine device-column hints; 1198..1205 give the eight variable
    // hints.
    for (int t = 1177; t <= 1185; ++t)
        Hint_ACG1 << text(t);
    Hint_ACG2.clear();
    for (int t = 1198; t <= 1205; ++t)
        Hint_ACG2 << text(t);
    // Before buildControls has run, there is nothing more to label.
    if (!controlsBuilt())
        return;
    platform::setLabelText(L_SW_Desc, text(isProfinet() ? 1930 : 1156));
    GB_Node->setCaption(text(1157));
    const std::pair<platform::ctl::Label*, int> labels[] = {
        {L_Sel_Template, 1158}, {L_Desc, 1159}, {L_ID_Type, 1160}, {L_MBus_ID, 1161}, {L_MSB, 1164},
        {L_SST, 1165},          {L_ThirdField, 1166}, {L_Devices, 1167}, {L_Vars, 1186}, {L_Select_Conv, 1279},
    };
    for (const auto& [l, t] : labels)
        l->setCaption(text(t));
    CB_NodeState->setCaption(text(1162));
    CB_IdeNumber->setCaption(text(1163));
    // Replacing the items would drop the choice, so it is saved first and put back afterwards.
    // With no choice (-1), primary is selected.
    const int idType = std::max(CB_ID_Type->itemIndex(), 0);
    CB_ID_Type->setItems({text(1208), text(1209)});
    CB_ID_Type->setItemIndex(idType);
    for (int c = 0; c < kDeviceColumns; ++c)
        ACG1->Columns().Items(c)->SetHeader(text(1168 + c));
    for (int c = 0; c < kVariableColumns; ++c)
        ACG2->Columns().Items(c)->SetHeader(text(1187 + c));
    const std::pair<controls::TFxButton*, int> buttons[] = {{Btn_Add, 1210},    {Btn_Modify, 1211}, {Btn_Delete, 1212},
                                                            {Btn_OK, 1213},     {Btn_Cancel, 1214}, {Btn_Template, 1206}};
    for (const auto& [b, t] : buttons)
        b->setCaption(text(t));
    // fitLabels runs after the captions are set, so each label takes the size of its new text.
    platform::ctl::fitLabels(GB_Node);
    // The byte label is updated even when it is hidden.
    Update_NumBytes_Used();
}

void TFConf_BAC_MBus_Pelvarta::FormShow()
{
    // Templates are loaded before the configuration, because showing a device's fields looks up
    // its template in List_Template.
    ensureControls();
    Load_Template();
    Load_Configuration();
    if (isProfinet()) {
        // The byte limit is read only for PROFINET, the only type that Check_Configuration limits
        // by bytes.
        Load_Num_Byte_ParGen();
        Update_NumBytes_Used();
    }
    Update_Data_Node();
    Update_List_Devices();
    Update_Vars_List();
}

// --- templates ------------------------------------------------------------------------------

void TFConf_BAC_MBus_Pelvarta::Load_Template()
{
    // The folder is read again on each show, so templates added in the meantime appear.
    List_Template = templateFileList(ws().Template_Dir);
    Update_List_Template();
}

void TFConf_BAC_MBus_Pelvarta::Update_List_Template()
{
    CB_Sel_Template->setItems(List_Template);
    CB_Sel_Template->setEnabled(!List_Template.isEmpty());
    // An empty list leaves no template chosen, and checkDeviceFields then rejects Add and Modify
    // with 1215.
    CB_Sel_Template->setItemIndex(List_Template.isEmpty() ? -1 : 0);
}

bool TFConf_BAC_MBus_Pelvarta::Template_Exists(const QString& Template_Name) const
{
    // The match is exact, letter case included.
    return List_Template.contains(Template_Name);
}

void TFConf_BAC_MBus_Pelvarta::Btn_TemplateClick()
{
    // When no template window is set, the button does nothing.
    if (templateWindow)
        templateWindow->showModal();
}

// --- the device list ------------------------------------------------------------------------

void TFConf_BAC_MBus_Pelvarta::Delete_All_Devices() { Devices_List.clear(); }

void TFConf_BAC_MBus_Pelvarta::Load_Configuration()
{
    // Everything is cleared first. A failed or missing read then leaves an empty list and no
    // earlier load error.
    Delete_All_Devices();
    loadError_.clear();
    kept_.clear();
    const workspace::Workspace& w = ws();
    QStringList missing;
    try {
        // The list and the template of every device it names: seconds for a large network.
        const platform::BusyCursor busy;
        const std::optional<DeviceListTexts> texts = readDeviceListTexts(w.Path_M_Bus_Custom_QV);
        // Without a device list file the window opens empty. This is not an error.
        if (!texts)
            return; // no list yet: the variant stays as it was
        DeviceList list = devicesFromTexts(*texts, w.Template_Dir);
        missing = devicesWithoutTemplate(*texts, w.Template_Dir);
        // A list that stores no variant gets variant 0. The loaded index is also the fallback used
        // by converterIndex.
        loadedIndex_ = list.converterIndex.value_or(0);
        CB_Select_Conv->setItemIndex(loadedIndex_);
        Devices_List = std::move(list.devices);
        kept_ = std::move(list.kept);
    } catch (const platform::UserError& e) {
        // The error is kept so that OK asks before replacing the file it could not read.
        loadError_ = e.message();
        platform::showError(e.message());
        return;
    }
    // Devices whose templates cannot be read are reported as an error. Devices whose template file
    // is gone are only reported as information below.
    if (!kept_.empty()) {
        QStringList lines;
        for (const KeptDevice& k : kept_)
            lines << QStringLiteral("device %1 (ID %2): %3")
                         .arg(k.number)
                         .arg(k.texts.values.value(QStringLiteral("ID_MBus")).value_or(QString()), k.error);
        platform::showError(QStringLiteral("The templates of these devices cannot be read:\n%1\nThe devices are not "
                                           "shown, nor their bytes counted; OK keeps them in the device list as they are.")
                                .arg(lines.join(QLatin1Char('\n'))));
    }
    if (!missing.isEmpty())
        platform::messageBoxes().show(
            platform::MsgKind::Information,
            QStringLiteral("The templates of these devices no longer exist in the folder TEMPLATE:\n%1\nThe devices "
                           "are not shown, and OK removes them from the device list.")
                .arg(missing.join(QLatin1Char('\n'))));
}

int TFConf_BAC_MBus_Pelvarta::converterIndex() const
{
    const int i = CB_Select_Conv->itemIndex();
    // The loaded variant is used while the combo box has nothing chosen.
    return i >= 0 ? i : loadedIndex_;
}

void TFConf_BAC_MBus_Pelvarta::Save_Configuration()
{
    // kept_ is passed along so that the unread devices are written back with the shown ones.
    mbus::Save_Configuration(ws().Path_M_Bus_Custom_QV, Devices_List, converterIndex(), kept_);
}

// --- a device -------------------------------------------------------------------------------

DeviceFields TFConf_BAC_MBus_Pelvarta::fields() const
{
    DeviceFields f;
    f.templateName = CB_Sel_Template->text();
    f.description = E_Desc->text();
    // Anything other than the second item, including no choice, counts as a primary address.
    f.idType = CB_ID_Type->itemIndex() == 1 ? 1 : 0;
    f.idMBus = E_MBus_ID->text();
    f.nodeState = CB_NodeState->checked();
    f.ideNumber = CB_IdeNumber->checked();
    f.msb = E_MSB->text();
    f.sst = E_SST->text();
    f.thirdField = E_ThirdField->text();
    return f;
}

void TFConf_BAC_MBus_Pelvarta::showFields(const DeviceFields& f)
{
    // A name not in List_Template gives index -1, which leaves no template chosen.
    CB_Sel_Template->setItemIndex(List_Template.indexOf(f.templateName));
    E_Desc->setText(f.description);
    CB_ID_Type->setItemIndex(f.idType != 0 ? 1 : 0);
    E_MBus_ID->setText(f.idMBus);
    CB_NodeState->setChecked(f.nodeState);
    CB_IdeNumber->setChecked(f.ideNumber);
    E_MSB->setText(f.msb);
    E_SST->setText(f.sst);
    E_ThirdField->setText(f.thirdField);
}

void TFConf_BAC_MBus_Pelvarta::resetFields()
{
    DeviceFields f;
    // With no templates, value(0) gives an empty name. All other fields take the DeviceFields
    // defaults.
    f.templateName = List_Template.value(0);
    showFields(f);
}

bool TFConf_BAC_MBus_Pelvarta::Controllo_dati()
{
    // The fields are checked before anything changes. Only the first failing field is shown.
    if (const std::optional<int> failure = checkDeviceFields(fields())) {
        platform::showError(text(*failure));
        return false;
    }
    return true;
}

int TFConf_BAC_MBus_Pelvarta::deviceAt(int row) const
{
    // Row 0 is the header. Example: with 3 devices, row 3 gives device 2 and row 4 gives -1. The
    // placeholder row shown for an empty list also gives -1.
    return row >= 1 && row <= int(Devices_List.size()) ? row - 1 : -1;
}

int TFConf_BAC_MBus_Pelvarta::selectedDevice() const { return deviceAt(ACG1->Row()); }

void TFConf_BAC_MBus_Pelvarta::Add_Device()
{
    if (!Controllo_dati())
        return;
    try {
        // The device is added only if the template read succeeds. The fields stay as typed, so the
        // next device can reuse them.
        Devices_List.push_back(deviceFromFields(fields(), ws().Template_Dir));
    } catch (const platform::UserError& e) {
        platform::showError(e.message());
        return;
    }
    Update_List_Devices();
}

void TFConf_BAC_MBus_Pelvarta::Modify_Device()
{
    const int i = selectedDevice();
    // With no device marked, Modify does nothing and shows no message.
    if (i < 0 || !Controllo_dati())
        return;
    try {
        // A throw leaves the device unchanged, because modifyDevice reads the template before
        // writing anything.
        modifyDevice(Devices_List[size_t(i)], fields(), ws().Template_Dir);
    } catch (const platform::UserError& e) {
        platform::showError(e.message());
        return;
    }
    Update_List_Devices();
    Update_Vars_List();
}

void TFConf_BAC_MBus_Pelvarta::Delete_Device()
{
    const int i = selectedDevice();
    if (i < 0)
        return;
    Devices_List.erase(Devices_List.begin() + i);
    // Example: a kept device with before 3 moves to 2 when device 1 is deleted. It stays at 3 when
    // device 3 or 4 is deleted.
    for (KeptDevice& k : kept_) // the kept devices keep their places among the others
        if (k.before > size_t(i))
            --k.before;
    // The grid's row may now be past the end of the shortened list. deviceAt checks the new size,
    // so in that case the fields are reset.
    Update_Data_Node();
    Update_List_Devices();
    Update_Vars_List();
}

void TFConf_BAC_MBus_Pelvarta::Btn_AddClick()
{
    ensureControls();
    Add_Device();
    // The byte count is recalculated after each change, whether or not the change succeeded.
    if (isProfinet())
        Update_NumBytes_Used();
}

void TFConf_BAC_MBus_Pelvarta::Btn_ModifyClick()
{
    ensureControls();
    Modify_Device();
    if (isProfinet())
        Update_NumBytes_Used();
}

void TFConf_BAC_MBus_Pelvarta::Btn_DeleteClick()
{
    ensureControls();
    Delete_Device();
    if (isProfinet())
        Update_NumBytes_Used();
}

void TFConf_BAC_MBus_Pelvarta::ACG1Click()
{
    ensureControls();
    // With an empty list, a click can only land on the placeholder row.
    if (Devices_List.empty())
        return;
    Update_Data_Node();
    Update_Vars_List();
}

QString TFConf_BAC_MBus_Pelvarta::AddZeroStr(const QString& text, int MinLen) { return Pad_Zero_Left(text, MinLen); }

// --- the grids ------------------------------------------------------------------------------

void TFConf_BAC_MBus_Pelvarta::Update_Data_Node() { showDataNode(selectedDevice()); }

void TFConf_BAC_MBus_Pelvarta::showDataNode(int i)
{
    if (i < 0) {
        resetFields();
        return;
    }
    // A template missing from the list (a read-only file, a name in other letter case) leaves
    // the template unchosen, so Modify asks for one; the other fields are this device's all the
    // same, never those of the device shown before, which Modify would write into this one.
    showFields(fieldsOf(Devices_List[size_t(i)]));
}

void TFConf_BAC_MBus_Pelvarta::Update_List_Devices()
{
    const int n = int(Devices_List.size());
    ACG1->BeginUpdate();
    // There is always a header row plus at least one row. An empty list shows a blank placeholder
    // row.
    ACG1->SetRowCount(std::max(n, 1) + 1);
    if (n == 0) {
        // The placeholder shows "N" in the two check-box columns, like a device with both flags
        // off.
        fillRow(ACG1, 1, {QString(), QString(), QString(), QStringLiteral("N"), QStringLiteral("N"), QString(),
                          QString(), QString(), QString()});
    }
    for (int i = 0; i < n; ++i)
        fillRow(ACG1, i + 1, deviceRowTexts(Devices_List[size_t(i)], text(1208), text(1209)));
    ACG1->EndUpdate();
}

void TFConf_BAC_MBus_Pelvarta::Update_Vars_List() { showVarsList(selectedDevice()); }

void TFConf_BAC_MBus_Pelvarta::showVarsList(int i)
{
    // No marked device is handled like a device with no variables: one blank row.
    const std::vector<TVar_Dev>* vars = i >= 0 ? &Devices_List[size_t(i)].Vars_List : nullptr;
    ACG2->BeginUpdate();
    if (!vars || vars->empty()) {
        ACG2->SetRowCount(2);
        QStringList empty(kVariableColumns, QString());
        // Column 1 is the hidden Enable column. It gets "N" as in a real row.
        empty[1] = QStringLiteral("N");
        fillRow(ACG2, 1, empty);
    } else {
        ACG2->SetRowCount(int(vars->size()) + 1);
        for (size_t k = 0; k < vars->size(); ++k)
            fillRow(ACG2, int(k) + 1, variableRowTexts((*vars)[k], int(k) + 1));
    }
    ACG2->EndUpdate();
}

// --- bytes and OK ---------------------------------------------------------------------------

int32_t TFConf_BAC_MBus_Pelvarta::Used_Bytes() const { return mbus::master::Used_Bytes(Devices_List); }

void TFConf_BAC_MBus_Pelvarta::Update_NumBytes_Used()
{
    platform::setLabelText(L_MBus_NumByte, text(1207) + QString::number(Used_Bytes()));
}

void TFConf_BAC_MBus_Pelvarta::Load_Num_Byte_ParGen()
{
    const ByteLimit limit = mbus::master::Load_Num_Byte_ParGen(ws().Path_ParGen);
    Num_Byte_Max = limit.Num_Byte_Max;
    Auto_Calc_Byte = limit.Auto_Calc_Byte;
}

void TFConf_BAC_MBus_Pelvarta::Save_Num_Byte_ParGen()
{
    // Without the automatic count, ParGen.xml is not written at all.
    if (!Auto_Calc_Byte)
        return;
    // A count without the devices whose templates cannot be read would be too small.
    if (!kept_.empty())
        throw platform::UserError(QStringLiteral("The bytes used were not written into %1: the templates of %2 "
                                                 "devices cannot be read, and their bytes cannot be counted.")
                                      .arg(QFileInfo(ws().Path_ParGen).fileName())
                                      .arg(kept_.size()));
    mbus::master::Save_Num_Byte_ParGen(ws().Path_ParGen, Used_Bytes());
}

bool TFConf_BAC_MBus_Pelvarta::Check_Configuration()
{
    const std::optional<QString> failure = mbus::master::Check_Configuration(
        Devices_List, CB_Select_Conv->itemIndex(), ws().Converter_Type, ByteLimit{Num_Byte_Max, Auto_Calc_Byte},
        int(kept_.size()));
    if (failure)
        platform::showError(*failure);
    return !failure;
}

void TFConf_BAC_MBus_Pelvarta::Btn_OKClick()
{
    ensureControls();
    // The order matters. The check comes first, then the confirmation, then the list, then the
    // byte count. A failure while writing ParGen.xml comes after the list is already saved and
    // loadError_ cleared, so the window stays open and a second OK does not ask again.
    if (!Check_Configuration())
        return;
    if (!loadError_.isEmpty() &&
        !platform::askYesNo(QStringLiteral("The file %1 could not be read when this window opened. Saving replaces it "
                                           "with the devices shown. Replace it?")
                                .arg(QFileInfo(ws().Path_M_Bus_Custom_QV).fileName())))
        return;
    try {
        const platform::BusyCursor busy;
        Save_Configuration();
        loadError_.clear();
        if (isProfinet())
            Save_Num_Byte_ParGen();
    } catch (const platform::UserError& e) {
        platform::showError(e.message());
        return;
    }
    // The window closes with OK only once both saves have succeeded.
    setModalResult(platform::mrOk);
}

} // namespace mbus::master
