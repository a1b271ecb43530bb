#pragma once

#include <dl_writer_ascii.h>

#include <string>
#include <string_view>

class QIODevice;

// dxflib's entities, tables and handles written into an output device
// instead of the file that dxflib's ASCII writer opens by name (it is given
// no name, so it opens none). Every group is written as that writer writes
// it: the code right-aligned in three columns, a line break, the value, a
// line break; a real number with 16 decimals, "." whatever the locale and
// its trailing zeros cut down to one; a handle in upper-case hexadecimal.
// std::to_chars gives the real number the same digits as printf, many times
// faster, and the groups reach the device in large pieces (dxflib's writer
// flushes its file after every real number).
class DxfDeviceWriter : public DL_WriterA {
public:
    explicit DxfDeviceWriter(QIODevice& device);
    ~DxfDeviceWriter() override;

    // Hands what is left to the device; the drawing calls it once complete
    // (what is left at destruction is dropped).
    void finish() const;

    void dxfReal(int gc, double value) const override;
    void dxfInt(int gc, int value) const override;
    void dxfHex(int gc, int value) const override;
    void dxfString(int gc, const char* value) const override { group(gc, value); }
    void dxfString(int gc, const std::string& value) const override { group(gc, value); }

private:
    static constexpr size_t kPiece = 256 * 1024;

    void group(int gc, std::string_view value) const;

    QIODevice& m_device;
    mutable std::string m_bytes;
};
