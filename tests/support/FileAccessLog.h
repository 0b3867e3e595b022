#pragma once
// For window tests of the busy cursor: which cursor the application shows over its windows, and
// a log of every whole-file read or write as it begins, with the cursor at that moment.

#include "platform/fs/Files.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

namespace testing_support {

// The shape of the application's override cursor, -1 when none is set.
inline int overrideCursorShape()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? int(c->shape()) : -1;
}

// While it lives, each whole-file read or write adds "<file name> <cursor shape>" to `seen`.
class FileAccessLog {
public:
    FileAccessLog()
    {
        platform::setFileAccessHook([this](const QString& path) {
            seen << QStringLiteral("%1 %2").arg(QFileInfo(path).fileName()).arg(overrideCursorShape());
        });
    }
    ~FileAccessLog() { platform::setFileAccessHook({}); }
    FileAccessLog(const FileAccessLog&) = delete;
    FileAccessLog& operator=(const FileAccessLog&) = delete;

    QStringList seen;
};

} // namespace testing_support
