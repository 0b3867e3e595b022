#pragma once
// For harnesses that build a whole configuration image over one fuzzed project file: a project
// folder and builder state that live for the whole run, the writing of the project's files, and
// the check every build must pass.
#include "image/Bank.h"
#include "image/ImageBuilder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace image_harness {

// Writes a file of the project whole; a path the model does not have is left alone.
inline void put(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<image::ImageState> st = std::make_unique<image::ImageState>();
};

inline Fixture& fixture()
{
    static Fixture* f = new Fixture; // lives for the whole run
    return *f;
}

// Builds the image of the project in the fixture's folder. A build must either fail with a
// message and leave `bank` exactly as it was, or succeed with a general parameter record of a
// valid checksum at `recordOffset` of `bank`. Returns whether it succeeded.
inline bool buildChecked(const image::BankBuffer& bank, int32_t recordOffset)
{
    Fixture& fx = fixture();
    const QByteArray before = bank.filled();
    const image::BuildResult r = image::Build_Bin(*fx.st);
    if (!r.ok) {
        if (r.error.isEmpty() || bank.filled() != before)
            std::abort();
        return false;
    }
    if (bank.length() < recordOffset + 2048)
        std::abort();
    const uint8_t* rec = bank.data() + recordOffset;
    if (image::byteSum(rec, 2044) != image::readLE32(rec + 2044))
        std::abort();
    return true;
}

} // namespace image_harness
