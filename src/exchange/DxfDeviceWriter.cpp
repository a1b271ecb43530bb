#include "exchange/DxfDeviceWriter.h"

#include <QIODevice>

#include <algorithm>
#include <cctype>
#include <charconv>

DxfDeviceWriter::DxfDeviceWriter(QIODevice& device) : DL_WriterA("", DL_Codes::AC1015), m_device(device) {}

// What finish has not handed over is dropped: a drawing that failed half
// way leaves its output cancelled.
DxfDeviceWriter::~DxfDeviceWriter() = default;

void DxfDeviceWriter::finish() const
{
    m_device.write(m_bytes.data(), qint64(m_bytes.size()));
    m_bytes.clear();
}

void DxfDeviceWriter::dxfReal(int gc, double value) const
{
    char text[400];
    char* end = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 16).ptr;
    const char* point = std::find(text, end, '.');
    while (point != end && end > point + 2 && end[-1] == '0')
        --end;
    group(gc, std::string_view(text, size_t(end - text)));
}

void DxfDeviceWriter::dxfInt(int gc, int value) const
{
    char text[16];
    group(gc, std::string_view(text, size_t(std::to_chars(text, text + sizeof text, value).ptr - text)));
}

void DxfDeviceWriter::dxfHex(int gc, int value) const
{
    char text[16];
    char* end = std::to_chars(text, text + sizeof text, unsigned(value), 16).ptr;
    std::transform(text, end, text, [](char c) { return char(std::toupper(c)); });
    group(gc, std::string_view(text, size_t(end - text)));
}

void DxfDeviceWriter::group(int gc, std::string_view value) const
{
    char code[16];
    const char* end = std::to_chars(code, code + sizeof code, gc).ptr;
    m_bytes.append(gc < 10 ? "  " : gc < 100 ? " " : "");
    m_bytes.append(code, size_t(end - code));
    m_bytes += '\n';
    m_bytes.append(value);
    m_bytes += '\n';
    if (m_bytes.size() >= kPiece)
        finish();
}
