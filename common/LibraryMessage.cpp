#include "common/LibraryMessage.h"

namespace snaprill {
namespace {

// Appends to a fixed buffer, dropping what does not fit (one place kept for the closing zero).
class Writer {
public:
    Writer(char* out, std::size_t capacity) : out_(out), end_(out + capacity - 1) {}
    void Put(char c)
    {
        if (out_ < end_)
            *out_++ = c;
    }
    void Put(const char* text)
    {
        for (; text && *text; ++text)
            Put(*text);
    }
    void PutDecimal(std::size_t value)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0)
            Put(digits[--count]);
    }
    void Finish() { *out_ = '\0'; }

private:
    char* out_;
    char* end_;
};

} // namespace

void FormatLibraryMessage(char* out, std::size_t capacity, const char* format, std::va_list args) noexcept
{
    if (capacity == 0)
        return;
    Writer writer(out, capacity);
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            writer.Put(va_arg(args, const char*));
            ++p;
        } else if (p[0] == '%' && p[1] == 'z' && p[2] == 'u') {
            writer.PutDecimal(va_arg(args, std::size_t));
            p += 2;
        } else if (p[0] == '%' && p[1] == '%') {
            writer.Put('%');
            ++p;
        } else {
            writer.Put(*p);
        }
    }
    writer.Finish();
}

} // namespace snaprill
