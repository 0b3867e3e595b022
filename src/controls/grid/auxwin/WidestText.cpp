#include "controls/grid/auxwin/WidestText.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace controls::grid {

namespace {

// Characters whose texts shape one character to one glyph, adjusted only by the kerning of
// neighbours: Latin, Greek and Cyrillic letters, digits, punctuation, dashes, quotes and
// currency signs; no control, combining mark, format character or soft hyphen.
bool estimable(char16_t u)
{
    return (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0x2FF && u != 0xAD) || (u >= 0x370 && u <= 0x482)
           || (u >= 0x48A && u <= 0x52F) || (u >= 0x1E00 && u <= 0x1EFF) || (u >= 0x2010 && u <= 0x2027)
           || (u >= 0x2030 && u <= 0x205E) || (u >= 0x20A0 && u <= 0x20C0);
}

// What one pass over the texts learns of each character and each pair of neighbours, each
// measured the first time it is met.
class Advances {
public:
    explicit Advances(const QFont& font) : m_metrics(font), m_chars(0x10000), m_densePairs(kDense * kDense, kUnknown)
    {
    }

    enum : unsigned char { Known = 1, Estimable = 2, OneLine = 4 };
    struct Char {
        double advance = 0;
        unsigned short id = 0; // 1 .. for the pair table, in the order met
        unsigned char state = 0;
    };

    const Char& at(char16_t u)
    {
        Char& c = m_chars[u];
        if (c.state & Known)
            return c;
        c.state = Known;
        const QChar q(u);
        if (estimable(u)) {
            c.state |= Estimable;
            c.advance = m_metrics.horizontalAdvance(QString(q));
            c.id = ++m_ids;
        }
        if (u >= 0x20 && !(u >= 0x7F && u < 0xA0) && u != 0x2028 && u != 0x2029 && !q.isSurrogate()
            && m_metrics.inFont(q))
            c.state |= OneLine;
        return c;
    }

    // How much the pair a b is wider together than apart (negative when kerned closer).
    double kerning(char16_t a, char16_t b)
    {
        const Char& ca = m_chars[a];
        const Char& cb = m_chars[b];
        double* slot = nullptr;
        if (ca.id < kDense && cb.id < kDense) {
            slot = &m_densePairs[size_t(ca.id) * kDense + cb.id];
        } else {
            auto it = m_pairs.find((quint32(a) << 16) | b);
            if (it == m_pairs.end())
                it = m_pairs.insert((quint32(a) << 16) | b, kUnknown);
            slot = &*it;
        }
        if (*slot == kUnknown) {
            const QChar pair[2] = {QChar(a), QChar(b)};
            *slot = m_metrics.horizontalAdvance(QString(pair, 2)) - ca.advance - cb.advance;
        }
        return *slot;
    }

    double measure(const QString& text) const { return m_metrics.horizontalAdvance(text); }

private:
    static constexpr size_t kDense = 128;
    static constexpr double kUnknown = std::numeric_limits<double>::infinity();
    QFontMetricsF m_metrics;
    std::vector<Char> m_chars;
    std::vector<double> m_densePairs;
    QHash<quint32, double> m_pairs;
    unsigned short m_ids = 0;
};

} // namespace

TWidestText WidestText(const QFont& font, const QStringList& texts)
{
    TWidestText result;
    if (texts.isEmpty())
        return result;
    Advances advances(font);
    // What rounding and a shaping step the pairs miss may add to an estimate.
    constexpr double kSlack = 0.5;
    constexpr double kUnbounded = std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, qsizetype>> bounds;
    bounds.reserve(size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        double estimate = 0;
        bool estimated = true;
        char16_t previous = 0;
        for (const QChar q : texts[i]) {
            const char16_t u = q.unicode();
            const Advances::Char& c = advances.at(u);
            if (!(c.state & Advances::OneLine))
                result.SameHeight = false;
            if (!(c.state & Advances::Estimable)) {
                estimated = false;
                if (!result.SameHeight)
                    break;
            } else if (estimated) {
                estimate += c.advance;
                if (previous)
                    estimate += advances.kerning(previous, u);
            }
            previous = u;
        }
        bounds.emplace_back(estimated ? estimate + kSlack : kUnbounded, i);
    }
    std::make_heap(bounds.begin(), bounds.end());
    int width = -1;
    bool trusted = true;
    std::vector<std::pair<qsizetype, double>> measured;
    while (!bounds.empty()) {
        const auto [bound, index] = bounds.front();
        if (trusted && width >= 0 && bound <= width - 1)
            break;
        std::pop_heap(bounds.begin(), bounds.end());
        bounds.pop_back();
        // QFontMetrics rounds the same unrounded width half up.
        const double exact = advances.measure(texts[index]);
        if (exact > bound)
            trusted = false;
        measured.emplace_back(index, exact);
        width = std::max(width, int(std::floor(exact + 0.5)));
    }
    result.Width = std::max(width, 0);
    for (const auto& [index, exact] : measured)
        if (exact > result.Width - 1)
            result.Widest.push_back(index);
    return result;
}

} // namespace controls::grid
