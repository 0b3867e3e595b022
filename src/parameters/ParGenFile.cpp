/*
 * Loads ParGen.xml into one XML document and answers every key lookup from the children of its
 * root element. Each typed reader goes through keyText, so a missing root or key gives the
 * caller's default. After load or loadBytes, setKeyText edits that same document in place and save
 * writes it out.
 */
#include "parameters/ParGenFile.h"

#include "platform/fs/Files.h"
#include "platform/text/Text.h"

namespace parameters {

ParGenFile::Status ParGenFile::load(const QString& path, QString* error)
{
    // Cleared before the existence test, so a NoFile result also drops the keys of an earlier
    // load.
    doc_.clear();
    if (path.isEmpty() || !platform::entryExists(path)) {
        status_ = Status::NoFile;
        return status_;
    }
    QString why;
    status_ = doc_.load(path, &why) ? Status::Loaded : Status::Damaged;
    if (status_ == Status::Damaged && error)
        *error = why;
    return status_;
}

ParGenFile::Status ParGenFile::loadBytes(const QByteArray& bytes, QString* error)
{
    QString why;
    status_ = doc_.loadBytes(bytes, &why) ? Status::Loaded : Status::Damaged;
    if (status_ == Status::Damaged && error)
        *error = why;
    return status_;
}

platform::XmlNode ParGenFile::root() const { return doc_.rootElement(); }

bool ParGenFile::hasRoot() const { return !root().isNull(); }

std::optional<QString> ParGenFile::keyText(const QString& name) const
{
    const platform::XmlNode r = root();
    if (r.isNull())
        return std::nullopt;
    return r.elementText(name);
}

QString ParGenFile::keyTextOr(const QString& name, const QString& def) const
{
    return keyText(name).value_or(def);
}

int32_t ParGenFile::keyInt(const QString& name, int32_t def) const
{
    const auto t = keyText(name);
    // A text that is present but not a whole integer also gives def. For example, "12a" with def 5
    // gives 5.
    return t ? platform::toIntDef(*t, def) : def;
}

// A missing key never equals "1", so it reads as false. Since the text is not trimmed, " 1" is
// false too.
bool ParGenFile::keyFlag(const QString& name) const { return keyText(name) == QStringLiteral("1"); }

bool ParGenFile::setKeyText(const QString& name, const QString& text)
{
    platform::XmlNode r = root();
    if (r.isNull())
        return false;
    platform::XmlNode e = r.element(name);
    // A key that is absent is added rather than failing, which is what lets a new value reach a
    // file that never had it.
    if (e.isNull())
        r.appendTextElement(name, text);
    else
        e.setText(text);
    return true;
}

bool ParGenFile::save(const QString& path, QString* error) const { return doc_.save(path, {}, error); }

} // namespace parameters
