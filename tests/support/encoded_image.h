#pragma once

// Test helper: an image as the bytes of a file in `format` ("BMP", "PNG", "ICO"), written by
// Qt, so that tests can put pictures and icons of their own beside a window or a reader.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace testsupport {

inline QByteArray EncodedImage(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace testsupport
