// The bank files of the largest project of every device type with an image (every table full,
// tests/support/LargestProjects.h), pinned by their size and SHA-256. The images are large and
// the layouts have their own tests; this one proves that a change of how the images are built
// (how the files are read, how the buffers are filled) leaves every byte of every bank as it
// was. After a deliberate change of a layout or of the generated projects, run the test and
// take the new figures from its failure messages.
#include "image/ImageBuilder.h"
#include "image/ImageState.h"
#include "support/LargestProjects.h"
#include "support/TempDir.h"
#include "workspace/Workspace.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Bank {
    std::string file;
    qint64 size;
    std::string sha256;
    bool operator==(const Bank&) const = default;
};

void PrintTo(const Bank& b, std::ostream* os)
{
    *os << "{\"" << b.file << "\", " << b.size << ", \"" << b.sha256 << "\"}";
}

// Computed from the builds before their reading of the project files was reworked.
const std::map<int32_t, std::vector<Bank>>& expected()
{
    static const std::map<int32_t, std::vector<Bank>> banks{
        {0,
         {{"bank1.bin", 102520, "2c5b16c79931a4c57278adc02acdc7fc8ca50ba0ee1f18682ebce78ebd75a1f0"}}},
        {1,
         {{"bank1.bin", 50813, "9eeeb660672469a8b8b0c7fdc82d59361687823f3e5d82ec1893de22ede644a6"},
          {"bank2.bin", 67584, "e289bc4d0dae6eb87c86209b0c0c5383c1a35c8418dabc1e0e6d6a7188a728d6"},
          {"bank3.bin", 151169, "c9bad4a148326781d60893414b03f1fc646c1cbad2ca8347b3eac542a2604af8"}}},
        {2,
         {{"bank1.bin", 102520, "c4793f98b50683b87021342c1088b50b1bb8e9661402182503d22bbd063d4069"}}},
        {3,
         {{"bank1.bin", 102400, "dc4819ccc4cd3d2d338d09773048e46bcb2e11667e709e81d68811eeeabc2e0e"}}},
        {4,
         {{"bank1.bin", 102400, "03d9d9fe1e8a009e65d741f1e195f8e6b538eb5c8317f8d4b6dbf4fbec1e12dd"}}},
        {6,
         {{"bank1.bin", 102400, "69c5f177d24f1da9aa6387c6cf943478060da0d9a975d40d5f437017f4d18f95"}}},
        {7,
         {{"bank1.bin", 102520, "26e25446bb976d4ea479751877f1cc0b2ff7d7b2f7cac194bcac8d3894f839b0"}}},
        {8,
         {{"bank1.bin", 127096, "6acd0a82cbe7a4d503e85e9dc51fbda955bcf544ff8a46f3c2a4e44b5aa41fbc"}}},
        {9,
         {{"bank1.bin", 102520, "b6ee38f292bb4196b9c617a119537d1bf2f5ee1e17c6afe9ae88d2a7a8bbae07"}}},
        {11,
         {{"bank1.bin", 102400, "6d87f9f9d9189c400fa66fcf533f259ac83356cc6fe6934a030aa4e10b4f44ea"}}},
        {12,
         {{"bank1.bin", 102400, "fc7e7ba0a49726d800133735ef6247165d30a48c8e8e30be5a2a438d6b6f4722"}}},
        {16,
         {{"bank1.bin", 79872, "9fc87350842e38f43c84dae7609fa1a853dee080d35f4608de6c424d5c0186c1"}}},
        {17,
         {{"bank1.bin", 94208, "fff2f5a04c99b0c49946a38d94c0f9c41003b05adfbdf494c6b2716c634ba92c"}}},
        {18,
         {{"bank1.bin", 70144, "1ed00bd09e1e3a49cad44f2fb15429c14961e359c4dee8b3f0018db22a88ec6e"}}},
        {19,
         {{"bank1.bin", 133120, "4696a3d58ece8691226e34250e134ae5bc476900dba89666808601b4ce5597b5"}}},
        {20,
         {{"bank1.bin", 50813, "9eeeb660672469a8b8b0c7fdc82d59361687823f3e5d82ec1893de22ede644a6"},
          {"bank2.bin", 67584, "e289bc4d0dae6eb87c86209b0c0c5383c1a35c8418dabc1e0e6d6a7188a728d6"},
          {"bank3.bin", 131072, "535e5e63024d6599dee51bacdc220d279c5c64a74dfcb90e158f6c44e54887af"}}},
        {21,
         {{"bank1.bin", 144929, "0c3d9796e20e9ccef000f2da94813555ac9b0e91aedbd9f74ad34ddf54fb6cb8"},
          {"bank_T.bin", 4, "67abdd721024f0ff4e0b3f4c2fc13bc5bad42d0b7851d456d88d203d15aaa450"}}},
        {1001,
         {{"bank3.bin", 214352, "e17bad0ffee87e1ed3e1aefdfabf4939845efba03586f5edea3cfba2425a5c53"},
          {"bank4.bin", 688128, "f227c8d230cf95c76b820389779d88a17fc33d13b62322605890cd5a716f0e73"}}},
        {1002,
         {{"bank3.bin", 85208, "1491abfbaa390312f28117335ea007d1618324cc7137f390ab78c74d18d37c3f"}}},
        {1003,
         {{"bank3.bin", 85208, "0d680984ef3be1aebb96b50e3a5e0f54f87668f97f650434246c3caca7b836e0"}}},
        {2016,
         {{"bank1.bin", 79872, "1795a8dbcb901c9f083ee9ce2cca857e13de0df791ced5a3b6cbdade3946991b"}}},
    };
    return banks;
}

// The tables the generated project of `type` is meant to fill: a build that ran out of room or
// read an empty table would make the digests pin the wrong thing.
void expectFullTables(int32_t type, const image::ImageState& st)
{
    if (type == 1 || type == 20 || type == 21) {
        // 250 meters with their node states and seven variables, and the four command objects.
        EXPECT_EQ(st.mbus.wired.size() + st.mbus.wireless.size(), 250u);
        EXPECT_EQ(st.mbus.meters.size(), type == 21 ? 32u : 0u);
        EXPECT_EQ(st.objects.count, 250 * 8 + 4);
        return;
    }
    if (type >= 1001 && type <= 1003) {
        EXPECT_EQ(st.qv.model.nodes.size(), 250u);
        EXPECT_EQ(st.qv.model.templates.size(), 5u);
        return;
    }
    // DMX takes only the objects of its direction (written, 1023).
    EXPECT_EQ(st.objects.count, type == 18 ? 1023 : 2047);
    if (type == 0 || type == 3) {
        EXPECT_EQ(st.Par_Gen.Modbus_Access_Count, 1024u);
    }
    if (type == 7) {
        EXPECT_EQ(st.Par_Gen.CAN_Frame_Count, 1024u);
    }
    if (type == 8) {
        EXPECT_EQ(st.Par_Gen.CANopen_Table_Count, (std::array<uint32_t, 6>{512, 512, 256, 256, 128, 128}));
    }
    if (type == 0 || type == 2 || type == 7 || type == 8 || type == 9) {
        EXPECT_EQ(st.bdt[9].Enable, 1);
    }
}

// Builds and saves the largest project of `type`; the bank files it wrote.
std::vector<Bank> builtBanks(int32_t type)
{
    testing_support::TempDir dir;
    workspace::ScopedWorkspace ws(type);
    ws->Project_Dir = dir.path();
    testing_support::largest::writeLargestProject();
    auto st = std::make_unique<image::ImageState>();
    const image::BuildResult built = image::Build_Bin(*st);
    EXPECT_TRUE(built.ok) << built.error.toStdString();
    expectFullTables(type, *st);
    const image::SaveResult saved = image::Save_Bin(*st);
    EXPECT_TRUE(saved.ok) << saved.error.toStdString();
    std::vector<Bank> banks;
    for (const QString& path : saved.files) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        banks.push_back({QFileInfo(path).fileName().toStdString(), bytes.size(),
                         QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString()});
    }
    return banks;
}

} // namespace

TEST(LargestImages, FullTablesKeepEveryByte)
{
    for (const int32_t type : testing_support::largest::imageTypes()) {
        SCOPED_TRACE(type);
        const auto it = expected().find(type);
        const std::vector<Bank> banks = builtBanks(type);
        std::string built;
        for (const Bank& b : banks)
            built += "{\"" + b.file + "\", " + std::to_string(b.size) + ", \"" + b.sha256 + "\"}, ";
        if (it == expected().end()) {
            ADD_FAILURE() << "no digests for device type " << type << "; built: {" << type << ", {" << built << "}},";
            continue;
        }
        EXPECT_EQ(banks, it->second) << "built: {" << type << ", {" << built << "}},";
    }
}
