/*
 * Reads the project's ParGen.xml into shared, read-only ParGenFile objects and maps its keys onto
 * the fields of the general parameter record. readProjectParGen either reads the file for the
 * caller or, inside a ParGenBuildScope, reuses the reading stored in the innermost scope of the
 * current thread. openParGen turns the reading's status into a boolean or an exception, and the
 * read helpers then copy keys, with their defaults, into ParGenStd.
 */
#include "image/ParGenKeys.h"

#include "platform/text/Text.h"
#include "platform/text/UserError.h"
#include "workspace/Workspace.h"

#include <QFileInfo>

namespace image {

namespace {

// The innermost live scope of this thread: the constructor pushes itself and the destructor
// restores outer_, so scopes must end in the reverse order of their creation. Other threads see no
// scope and read the file themselves.
thread_local ParGenBuildScope* t_scope = nullptr;

} // namespace

const parameters::ParGenFile& ParGenKeys::file() const
{
    // A keys object never opened looks keys up in this empty file, so every lookup returns its
    // default.
    static const parameters::ParGenFile kNone;
    return file_ ? *file_ : kNone;
}

ParGenBuildScope::ParGenBuildScope() : outer_(t_scope) { t_scope = this; }

ParGenBuildScope::~ParGenBuildScope() { t_scope = outer_; }

ParGenKeys::Status readProjectParGen(ParGenKeys& keys, QString* error)
{
    auto read = [](std::shared_ptr<const parameters::ParGenFile>& to, QString& why) {
        auto f = std::make_shared<parameters::ParGenFile>();
        const ParGenKeys::Status status = f->load(workspace::ws().Path_ParGen, &why);
        // The pointer is replaced whatever the status, so after Damaged the keys hold that reading
        // and not an earlier file.
        to = std::move(f);
        return status;
    };
    ParGenBuildScope* scope = t_scope;
    if (!scope) {
        QString why;
        const ParGenKeys::Status status = read(keys.file_, why);
        if (error)
            *error = why;
        return status;
    }
    // The first reading within the scope stores file, status and error; later calls share the same
    // file and repeat the same status and error, even if the file changes on disk in between.
    if (!scope->read_) {
        scope->status_ = read(scope->file_, scope->error_);
        scope->read_ = true;
    }
    keys.file_ = scope->file_;
    if (error)
        *error = scope->error_;
    return scope->status_;
}

bool openParGen(ParGenKeys& keys)
{
    QString error;
    switch (readProjectParGen(keys, &error)) {
    case ParGenKeys::Status::NoFile:
        return false;
    case ParGenKeys::Status::Damaged:
        // Only the file name, not the full path, goes into the message, followed by the loader's
        // reason.
        throw platform::UserError(QStringLiteral("The file %1 cannot be read: %2")
                                      .arg(QFileInfo(workspace::ws().Path_ParGen).fileName(), error));
    case ParGenKeys::Status::Loaded:
        break;
    }
    return true;
}

uint32_t mstpBaudRate(int32_t code)
{
    static const uint32_t kBaud[6] = {9600, 19200, 38400, 57600, 76800, 115200};
    return code >= 0 && code < 6 ? kBaud[code] : 9600;
}

void copyTextField(uint8_t* field, int size, const QString& text)
{
    for (int i = 0; i < size; ++i)
        field[i] = i < text.size() ? static_cast<uint8_t>(text[i].unicode() & 0xFF) : 0;
}

void readStationName(const ParGenKeys& keys, const char* key, std::array<uint8_t, 16>& field)
{
    copyTextField(field.data(), 16, keys.keyTextOr(QLatin1String(key), QStringLiteral("devicename1")));
}

MstpLine readMstpLine(const ParGenKeys& keys)
{
    const int32_t parity = keys.keyInt(QStringLiteral("BACnet_Ser_Parity"), 0);
    // Parity 1 becomes 2 and any other code passes unchanged, so 0 stays 0 and 2 stays 2.
    return {mstpBaudRate(keys.keyInt(QStringLiteral("BACnet_Ser_Baudrate"), 0)),
            static_cast<uint16_t>(parity == 1 ? 2 : parity)};
}

int32_t readBacnetTypeAndLimit(const ParGenKeys& keys, uint8_t& descCharsLimitFlag)
{
    const int32_t type = keys.keyInt(QStringLiteral("BACnet_Type"), 0);
    descCharsLimitFlag = keys.keyFlag(QStringLiteral("BACnet_Desc_Chars_Limit")) ? 1 : 0;
    return type;
}

void readBacnetAddress(const ParGenKeys& keys, ParGenStd& p)
{
    readAddressKeys(keys, QStringLiteral("BACnet_"), {{192, 168, 0, 5}}, p.BACnet_IP, p.BACnet_SM, p.BACnet_GAT);
}

void readBacnetIpKeys(const ParGenKeys& keys, ParGenStd& p, bool bbmdAndFdr)
{
    readBacnetIpDevice(keys, p);
    if (bbmdAndFdr) {
        // The flags are ORed in, keeping bits already set: BBMD is bit 1 and FDR bit 2.
        if (keys.keyFlag(QStringLiteral("BACnet_EN_BBMD")))
            p.BACnet_IP_Flags |= 1u;
        if (keys.keyFlag(QStringLiteral("BACnet_EN_FDR")))
            p.BACnet_IP_Flags |= 2u;
    }
}

void readBacnetMstpKeys(const ParGenKeys& keys, ParGenStd& p)
{
    const MstpLine line = readMstpLine(keys);
    p.Port1_Baud_Rate = line.baudRate;
    p.Port1_Parity = line.parity;
    p.BACnet_Ser_MAC = static_cast<uint8_t>(keys.keyInt(QStringLiteral("BACnet_Ser_ID"), 0));
    // Defaults: MAC 0, Max_Master 1, Max_Info_Frames 1, instance 0, network 1; each value keeps
    // the low bits its field holds.
    p.BACnet_Ser_Max_Master = static_cast<uint8_t>(keys.keyInt(QStringLiteral("BACnet_Ser_Max_Master"), 1));
    p.BACnet_Ser_Max_Info_Frames =
        static_cast<uint8_t>(keys.keyInt(QStringLiteral("BACnet_Ser_Max_Info_Frames"), 1));
    p.BACnet_Ser_Device_Instance = static_cast<uint32_t>(keys.keyInt(QStringLiteral("BACnet_Ser_DEV_IDE"), 0));
    p.BACnet_Ser_Network = static_cast<uint16_t>(keys.keyInt(QStringLiteral("BACnet_Ser_Network"), 1));
    readStationName(keys, "BACnet_Ser_NAME_STA", p.BACnet_Device_Name);
}

int32_t readBacnetSide(const ParGenKeys& keys, ParGenStd& p, uint8_t& descCharsLimitFlag, bool bbmdAndFdr)
{
    const int32_t type = readBacnetTypeAndLimit(keys, descCharsLimitFlag);
    readBacnetAddress(keys, p);
    // The address block is read for every type; only types 0 and 1 add a group of their own.
    if (type == 0)
        readBacnetIpKeys(keys, p, bbmdAndFdr);
    else if (type == 1)
        readBacnetMstpKeys(keys, p);
    return type;
}

} // namespace image
