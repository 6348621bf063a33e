#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reading a Windows bitmap (BMP) file the way the classic bitmap object does: a file that is
// missing, unreadable, not a bitmap, or whose pixel data stops short counts as a failed load.
namespace platform {

// True when `bytes` start with a bitmap header that Qt's reader can decode and the file holds
// every byte of the pixel data that the header promises. Qt itself decodes a truncated file
// "successfully", with the missing rows taken from uninitialised memory, so this check must come
// first.
bool BitmapDataComplete(const QByteArray& bytes);

// Loads the bitmap at `path` into `image` and returns true, or leaves `image` alone and returns
// false. Reports nothing: callers that have a fallback use it silently.
bool ReadBitmapFile(const QString& path, QImage& image);

}  // namespace platform
