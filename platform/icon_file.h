#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

// Reading a Windows icon (ICO) file into an icon the window system can show. An icon counts as
// usable only when at least one of its images decodes; Qt's own QIcon(path) is never null, not
// even for a missing file, so it cannot tell.
namespace platform {

// True when `bytes` start with an icon directory of at least one image and every image it lists
// lies wholly inside the file: a truncated icon is damaged and is not used.
bool IconDirectoryComplete(const QByteArray& bytes);

// The icon at `path` with every size it holds, or a null icon when the file is missing,
// unreadable, no icon or damaged. Reports nothing.
QIcon ReadIconFile(const QString& path);

}  // namespace platform
