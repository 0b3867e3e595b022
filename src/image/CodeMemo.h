#pragma once
// The code tables of the workspace (KNX priorities, APCI, conversions, SNMPv3 choices) take a
// QString; a table repeats the same few words row after row ("Write", "Normal", "AUTH PRIV"),
// so a reader keeps the last few texts of a column with their codes and converts only a text
// it has not kept.
#include <QString>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace image {

class CodeMemo {
public:
    explicit CodeMemo(int (*code)(const QString&)) : code_(code) {}
    // The code of a row's UTF-8 text.
    int operator()(std::string_view text)
    {
        for (size_t i = 0; i < used_; ++i)
            if (kept_[i].text == text)
                return kept_[i].code;
        Kept& k = kept_[next_];
        next_ = (next_ + 1) % kept_.size();
        if (used_ < kept_.size())
            ++used_;
        k.text.assign(text.data(), text.size());
        k.code = code_(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        return k.code;
    }

private:
    struct Kept {
        std::string text;
        int code = 0;
    };
    int (*code_)(const QString&);
    std::array<Kept, 8> kept_;
    size_t used_ = 0;
    size_t next_ = 0;
};

} // namespace image
