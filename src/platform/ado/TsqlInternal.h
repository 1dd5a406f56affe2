#pragma once
// Shared inside the T-SQL translator only: the token list, the statement split and the whole-text passes.

#include <QString>
#include <QVector>

#include <initializer_list>
#include <vector>

namespace platform::tsql {

enum class Kind { Space, Comment, String, Bracket, DQuote, Ident, Number, Punct };

struct Token {
    Kind kind;
    QString text;    // what is written out (passes edit it; "" removes the token)
    QString before;  // text written before the token (passes insert here)
    QString after;   // text written after the token
};

QVector<Token> tokenize(const QString& s);

// A token that counts: not a blank, not a comment, not removed by a pass.
bool sig(const Token& t);
bool isWord(const Token& t, QLatin1StringView w);
bool isPunct(const Token& t, QLatin1StringView p);
bool isOneOf(const Token& t, std::initializer_list<const char*> words);

class Tokens {
public:
    explicit Tokens(const QString& s) : t(tokenize(s)) { matchParens(); }

    QVector<Token> t;
    QVector<int> match;  // index of the matching parenthesis, -1 when none

    int size() const { return int(t.size()); }

    int nextSig(int i, int end = -1) const
    {
        if (end < 0) end = size();
        for (int j = i + 1; j < end; ++j)
            if (sig(t[j])) return j;
        return -1;
    }
    int prevSig(int i, int begin = 0) const
    {
        for (int j = i - 1; j >= begin; --j)
            if (sig(t[j])) return j;
        return -1;
    }
    void clear(int i) { t[i].text.clear(); }
    // Clears tokens [from, to] and the blanks right after them.
    void clearRunAndBlanks(int from, int to)
    {
        for (int j = from; j <= to; ++j) clear(j);
        if (to + 1 < size() && t[to + 1].kind == Kind::Space) clear(to + 1);
    }
    QString render(int from, int to) const  // [from, to)
    {
        QString out;
        for (int j = from; j < to; ++j) out += t[j].before + t[j].text + t[j].after;
        return out;
    }

private:
    void matchParens()
    {
        match.fill(-1, size());
        QVector<int> stack;
        for (int i = 0; i < size(); ++i) {
            if (isPunct(t[i], QLatin1StringView("("))) stack.push_back(i);
            else if (isPunct(t[i], QLatin1StringView(")")) && !stack.isEmpty()) {
                const int o = stack.takeLast();
                match[o] = i;
                match[i] = o;
            }
        }
    }
};

struct Stmt {
    int begin;      // first token
    int end;        // one past the last token (separator excluded)
    int sepToken;   // the ";" or GO token that ends it, -1 when none
};

// The statements of a batch: split on ";", on GO lines and between
// statements written one after another.
std::vector<Stmt> statements(const Tokens& tk);
bool hasSig(const Tokens& tk, int from, int to);

// Passes over the whole text (TsqlPasses.cpp), run before the statement passes.
void removeTableHints(Tokens& tk);
void stripOwner(Tokens& tk);
void concatenation(Tokens& tk);
void renameFunctions(Tokens& tk);
void convertCalls(Tokens& tk);

} // namespace platform::tsql
