// The image build of the M-Bus master models (1001, 1002, 1003) over one fuzzed file: the first
// byte of the input picks the device type and whether the rest is the device template or the
// device list (the other file is a small valid one). Both files are read in one pass with their
// element texts. A build must either succeed with a valid record checksum and the banks the
// model says, or fail with a message and leave bank3 exactly as it was.
#include "ImageHarness.h"
#include "workspace/Folders.h"
#include "workspace/Workspace.h"

#include <QByteArray>
#include <QDir>

#include <cstdint>
#include <cstdlib>

namespace {

const int32_t kTypes[] = {1001, 1002, 1003};

const char kTemplate[] =
    "<Template><List_Variables>"
    "<Var><FrameNumber>0</FrameNumber><PositionInFrame>0</PositionInFrame><Dimension>4</Dimension>"
    "<UsedInMoreVars>0</UsedInMoreVars><ObjectType>13</ObjectType><PostOperation>0</PostOperation>"
    "<LengthWriteFrame>0</LengthWriteFrame><Frame/><Units>95</Units><Options>0</Options><ON_Split1>NS_</ON_Split1>"
    "<ON_Split2>_</ON_Split2><ON_Split3>_</ON_Split3><ON_Split4/><Description>Node State</Description></Var>"
    "<Var><FrameNumber>1</FrameNumber><PositionInFrame>5</PositionInFrame><Dimension>4</Dimension>"
    "<UsedInMoreVars>0</UsedInMoreVars><ObjectType>2</ObjectType><PostOperation>1</PostOperation>"
    "<LengthWriteFrame>2</LengthWriteFrame><Frame><Byte_Frame>104</Byte_Frame><Byte_Frame>$53</Byte_Frame></Frame>"
    "<Units>62</Units><Options>3</Options><ON_Split1>V&amp;</ON_Split1><ON_Split2>_</ON_Split2>"
    "<ON_Split3>_</ON_Split3><ON_Split4><![CDATA[x]]></ON_Split4><Description>value</Description></Var>"
    "</List_Variables><List_Requests><Request><Step>1</Step><FrameNumber>1</FrameNumber><FrameLength>5</FrameLength>"
    "<Frame><Byte_Frame>16</Byte_Frame><Byte_Frame>91</Byte_Frame></Frame><ByteToChange>3</ByteToChange>"
    "<Reply>229</Reply><NextStep>0</NextStep><VariablesForFrame>1</VariablesForFrame></Request></List_Requests>"
    "<Device_Type><Type>4</Type></Device_Type></Template>";

const char kDevices[] =
    "<Configuration_MBus_BACnet><Type_Converter><Index>0</Index></Type_Converter><List_Devices>"
    "<Device><Template>M.xml</Template><ID_Type>0</ID_Type><ID_MBus>5</ID_MBus><Node_State>1</Node_State>"
    "<Identification_Number>0</Identification_Number><MSB>1</MSB><SST>2</SST><Third_Field>3</Third_Field>"
    "<List_Vars><Var><Enable>1</Enable></Var></List_Vars></Device>"
    "<Device><Template>M.xml</Template><ID_Type>1</ID_Type><ID_MBus>12345678</ID_MBus><Node_State>0</Node_State>"
    "<Identification_Number>1</Identification_Number><MSB>4</MSB><SST>5</SST><Third_Field>6</Third_Field>"
    "<List_Vars><Var><Enable>1</Enable></Var><Var><Enable>0</Enable></Var></List_Vars></Device>"
    "</List_Devices></Configuration_MBus_BACnet>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t type = kTypes[data[0] % 3];
    const bool fuzzTemplate = (data[0] / 3) % 2 == 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    image_harness::Fixture& fx = image_harness::fixture();
    workspace::ScopedWorkspace ws(type);
    ws->Project_Dir = fx.dir.path();
    workspace::Set_Files();
    ws->Template_Dir = fx.dir.filePath(QStringLiteral("TEMPLATE"));
    QDir(fx.dir.path()).mkpath(QStringLiteral("TEMPLATE"));
    image_harness::put(ws->Template_Dir + QStringLiteral("/M.xml"), fuzzTemplate ? input : QByteArray(kTemplate));
    image_harness::put(ws->Path_M_Bus_Custom_QV, fuzzTemplate ? QByteArray(kDevices) : input);

    const image::MasterImages& q = fx.st->qv;
    if (!image_harness::buildChecked(q.bank3, 0))
        return 0;
    const auto objects = static_cast<int64_t>(q.model.objects.size());
    if (type == 1001 && q.bank4.length() != 128 * objects)
        std::abort();
    return 0;
}
