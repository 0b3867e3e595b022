/*
 * Builds the program's window set around one main window, which is created first and receives a
 * maker for every other window id plus a table of services. The makers and services capture only
 * the main-window pointer and reach their partner windows through window(), so a window is made
 * the first time a command, another maker or a service asks for it. Asking can chain makers: the
 * M-Bus scan makes its three dialogs and the M-Bus configuration window makes the template
 * creator. The services link the main window's commands to the image builder, the exporters and
 * fields of other windows.
 */
#include "app/Program.h"

#include "app/About.h"
#include "app/NewProject.h"
#include "app/OpenConf.h"
#include "app/SoftOptions.h"
#include "app/VarnetoreFirmWare.h"
#include "exports/Ede.h"
#include "exports/Eds.h"
#include "exports/Gsd.h"
#include "exports/Gsdml.h"
#include "exports/Mib.h"
#include "exports/ObjectsMap.h"
#include "exports/window/UProfinetFileName.h"
#include "image/ImageBuilder.h"
#include "mbus/RegisterMap.h"
#include "mbus/master/window/UConf_BAC_MBus_Pelvarta.h"
#include "mbus/master/window/UMBus_Custom.h"
#include "mbus/master/window/UTemplate_Creation.h"
#include "mbus/window/UMeter_Bus.h"
#include "mbus/window/UNewIDNode.h"
#include "mbus/scan/window/ScanDialogs.h"
#include "mbus/scan/window/UScanDecode.h"
#include "parameters/window/UParGen.h"
#include "platform/text/UserError.h"
#include "tables/bacnet/window/BacnetDialogs.h"
#include "tables/bacnet/window/EngUnitPicker.h"
#include "tables/can/window/CanDialogs.h"
#include "tables/canopen/window/CanopenDialogs.h"
#include "tables/devicenet/window/DeviceNetDialogs.h"
#include "tables/dmx/window/DmxDefVal.h"
#include "tables/j1939/window/PgnDialogs.h"
#include "tables/knx/window/KnxAccess.h"
#include "tables/modbus/window/SetAccess.h"
#include "tables/nmea/window/NmeaDialogs.h"
#include "tables/snmp/window/SnmpDialogs.h"
#include "update/BootSer.h"
#include "update/BootTCP.h"

namespace app {

namespace {

// A registered window of the type it was registered with, made if need be.
template <typename T>
T* as(const TFVarnetoreFirmWare* m, WindowId id)
{
    // window() runs the id's maker on the first request, so this may create the window and any
    // window its maker asks for. The id must have been registered with a maker of a T, since
    // static_cast checks nothing at run time. A null result, from an unregistered or out-of-range
    // id, is returned as it is.
    return static_cast<T*>(m->window(id));
}

} // namespace

Program::Program(const QString& programDir)
{
    // The main window's creation prepares the workspace (texts, software code, folders,
    // settings) that every other window's creation relies on. The others are registered under
    // their numbers with the way each is made, and made when first asked for (a command, or
    // another window that works with them), owned by the main window.
    main_ = std::make_unique<TFVarnetoreFirmWare>(programDir); // 1 main window
    TFVarnetoreFirmWare* m = main_.get();
    // Wraps each lambda in the main window's maker type; registering the same id again replaces
    // the earlier entry.
    auto make = [m](WindowId id, auto maker) { m->registerWindow(id, TFVarnetoreFirmWare::WindowMaker(maker)); };

    make(WindowId::FNew_Project, [m] { return new TFNew_Project(m); });
    make(WindowId::FOpenConf, [m] { return new TFOpenConf(m); });
    make(WindowId::FAbout, [m] { return new TFAbout(m); });
    make(WindowId::FBootTCP, [m] { return new update::TFBootTCP(m); });
    make(WindowId::FParGen, [m] { return new parameters::TFParGen(m); });
    // The M-Bus editor makes its node dialog with it.
    make(WindowId::FMeter_Bus, [m] {
        auto* meterBus = new mbus::TFMeter_Bus(m);
        meterBus->FNewIDNode = new mbus::TFNewIDNode(meterBus, m);
        // Registering the node dialog as a made window drops the FNewIDNode maker below, so the
        // dialog is the editor's own. If FNewIDNode is asked for first, its maker asks for the
        // editor, this code registers the dialog, and window() keeps that registered pointer.
        // Either way only one node dialog is made.
        m->registerWindow(WindowId::FNewIDNode, meterBus->FNewIDNode);
        // The unit picker is looked up on each call, so the editor's creation does not make it.
        meterBus->engUnitPicker = [m] {
            return static_cast<tables::TFBACnet_Eng_Unit*>(m->window(WindowId::FBACnet_Eng_Unit));
        };
        return meterBus;
    });
    // Runs only when the node dialog is asked for before the editor: it makes the editor, whose
    // maker registers this same dialog.
    make(WindowId::FNewIDNode, [m] { return as<mbus::TFMeter_Bus>(m, WindowId::FMeter_Bus)->FNewIDNode; });
    make(WindowId::FBACnet_Eng_Unit, [m] { return new tables::TFBACnet_Eng_Unit(m); });
    make(WindowId::FSetAccess, [m] { return new tables::modbus::TFSetAccess(m); });
    // Both BACnet access windows get the engineering-unit picker at creation, so asking for either
    // makes the picker first.
    make(WindowId::FBACnetSetAccess, [m] {
        return new tables::TFBACnetSetAccess(as<tables::TFBACnet_Eng_Unit>(m, WindowId::FBACnet_Eng_Unit), m);
    });
    make(WindowId::FBACnetSetAccess_ModSlave, [m] {
        return new tables::TFBACnetSetAccess_ModSlave(as<tables::TFBACnet_Eng_Unit>(m, WindowId::FBACnet_Eng_Unit), m);
    });
    make(WindowId::FSetAccessTCP, [m] { return new tables::modbus::TFSetAccessTCP(m); });
    make(WindowId::F_Rec_Info, [m] { return new tables::can::TF_Rec_Info(m); });
    make(WindowId::F_Sen_Info, [m] { return new tables::can::TF_Sen_Info(m); });
    make(WindowId::FCAN_Rec_Frames, [m] { return new tables::can::TFCAN_Rec_Frames(m); });
    make(WindowId::FCAN_Send_Frame, [m] { return new tables::can::TFCAN_Send_Frame(m); });
    make(WindowId::FSet_PDO_Access, [m] { return new tables::canopen::TFSet_PDO_Access(m); });
    make(WindowId::FSet_SDO_Client_Access, [m] { return new tables::canopen::TFSet_SDO_Client_Access(m); });
    make(WindowId::FSet_SDO_Server_Access, [m] { return new tables::canopen::TFSet_SDO_Server_Access(m); });
    make(WindowId::FDefOffset, [m] { return new tables::devicenet::TFDefOffset(m); });
    make(WindowId::FDNet, [m] { return new tables::devicenet::TFDNet(m); });
    make(WindowId::FReceiveJ1939, [m] { return new tables::j1939::TFReceiveJ1939(m); });
    make(WindowId::FTransmitJ1939, [m] { return new tables::j1939::TFTransmitJ1939(m); });
    make(WindowId::FReceiveNMEA, [m] { return new tables::nmea::TFReceiveNMEA(m); });
    make(WindowId::FTransmitNMEA, [m] { return new tables::nmea::TFTransmitNMEA(m); });
    make(WindowId::FBootSer, [m] { return new update::TFBootSer(m); });
    make(WindowId::FProfinetFileName, [m] { return new exports::TFProfinetFileName(m); });
    make(WindowId::FSoftOptions, [m] {
        auto* options = new TFSoftOptions(m);
        // The options window changes the language through the main window, which passes it on only
        // to windows already made.
        options->changeLanguage = [m] { m->Change_Language(); };
        return options;
    });
    make(WindowId::FKNXAccess, [m] { return new tables::knx::TFKNXAccess(m); });
    make(WindowId::FMBus_Custom, [m] { return new mbus::master::TFMBus_Custom(m); });
    make(WindowId::FDMXDefVal, [m] { return new tables::dmx::TFDMXDefVal(m); });
    make(WindowId::FSNMPManagerAccess, [m] { return new tables::snmp::TFSNMPManagerAccess(m); });
    make(WindowId::FConf_BAC_MBus_Pelvarta, [m] {
        auto* confQV = new mbus::master::TFConf_BAC_MBus_Pelvarta(m);
        // Makes the template creator now, if it is not yet made, before this window is returned.
        confQV->templateWindow = as<mbus::master::TFTemplate_Creation>(m, WindowId::FTemplate_Creation);
        return confQV;
    });
    make(WindowId::FScanDecode, [m] {
        auto* scan = new mbus::scan::TFScanDecode(m);
        // The three scan dialogs are made together with the scan window.
        scan->setDialogs(as<mbus::scan::TFInsertKeyWireless>(m, WindowId::FInsertKeyWireless),
                         as<mbus::scan::TFScanModbusStart>(m, WindowId::FScanModbusStart),
                         as<mbus::scan::TFModbusStartAdd_SD>(m, WindowId::FModbusStartAdd_SD));
        return scan;
    });
    make(WindowId::FTemplate_Creation, [m] {
        auto* templateCreation = new mbus::master::TFTemplate_Creation(m);
        // The template's name comes from the new-project dialog in its template mode.
        templateCreation->askTemplateName = [m]() -> std::optional<QString> {
            TFNew_Project* newProject = as<TFNew_Project>(m, WindowId::FNew_Project);
            // Type_Form is set back to 0 whether the user confirms or cancels, so Btn_New later
            // opens the same dialog in project mode.
            newProject->Type_Form = 1;
            const bool ok = newProject->showModal() == platform::mrOk;
            newProject->Type_Form = 0;
            // A cancel gives nullopt; otherwise the result is the name the dialog kept in
            // Template_Name.
            if (!ok)
                return std::nullopt;
            return newProject->Template_Name;
        };
        return templateCreation;
    });
    make(WindowId::FInsertKeyWireless, [m] { return new mbus::scan::TFInsertKeyWireless(m); });
    make(WindowId::FScanModbusStart, [m] { return new mbus::scan::TFScanModbusStart(m); });
    make(WindowId::FSNMP_Trap_Access, [m] { return new tables::snmp::TFSNMP_Trap_Access(m); });
    make(WindowId::FBACnet_BDT, [m] { return new tables::TFBACnet_BDT(m); });
    make(WindowId::FModbusStartAdd_SD, [m] { return new mbus::scan::TFModbusStartAdd_SD(m); });

    TFVarnetoreFirmWare::Services& s = m->services();
    // Builds, then saves. A failure of either throws its message as a UserError, which the main
    // window's click handler shows. Saving is skipped when building failed. The returned file list
    // is what Update_Device checks on disk.
    s.buildImages = [] {
        const image::BuildResult built = image::Build_Bin();
        if (!built.ok)
            throw platform::UserError(built.error);
        const image::SaveResult saved = image::Save_Bin();
        if (!saved.ok)
            throw platform::UserError(saved.error);
        return saved.files;
    };
    // Each call goes through as<>, so the boot wizard is made on the first call if it is not yet
    // made.
    s.setBootTcpBACnetType = [m](int bacnetType) {
        as<update::TFBootTCP>(m, WindowId::FBootTCP)->BACnetType = static_cast<uint32_t>(bacnetType);
    };
    // Btn_ScanDecode calls this just before it shows the scan window, so the scan opens with the
    // current device code, M-Bus file and form type.
    s.setScanFields = [m](int xmlCodeDev, const QString& fileNameMBus, int formType) {
        auto* scan = as<mbus::scan::TFScanDecode>(m, WindowId::FScanDecode);
        scan->XML_Code_Dev = static_cast<uint32_t>(xmlCodeDev);
        scan->FileName_MBus = fileNameMBus;
        scan->Form_Type = static_cast<uint32_t>(formType);
    };
    // The writers only forward the file the main window chose; for the CSV exports that choice has
    // already passed its overwrite question.
    s.Write_PROFINET_Map_File = [](const QString& file) { mbus::Write_PROFINET_Map_File(file); };
    s.Write_BACnet_Objects_Map = [](const QString& file) { exports::Write_BACnet_Objects_Map(file); };
    s.Write_BACnet_EDE_File = [](const QString& file) { exports::Write_BACnet_EDE_File(file); };
    s.Write_EDS_File = [](const QString& file) { exports::Write_EDS_File(file); };
    s.Create_GSD_File = [] { exports::Create_GSD_File(); };
    s.Create_MIB_File = [] { exports::Create_MIB_File(); };
    // PROFINET_XML reads this only after the name dialog closes with OK.
    s.profinetFileName = [m] { return as<exports::TFProfinetFileName>(m, WindowId::FProfinetFileName)->Name_File_XML; };
    s.Create_PROFINET_XML = [](const QString& file) { exports::Create_PROFINET_XML(file); };
    // The first update check makes the options window if it is not yet made.
    s.Check_Version = [m] { return as<TFSoftOptions>(m, WindowId::FSoftOptions)->Check_Version(); };
}

// Defined here, where TFVarnetoreFirmWare is a complete type: the header only declares it, and the
// unique_ptr's deleter needs the full type.
Program::~Program() = default;

} // namespace app
