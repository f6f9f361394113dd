#pragma once

// Evaluator of C-like integer expressions read from a TextBuf: literals in
// decimal, 0x hexadecimal and 0b binary; + - * / << >> comparisons, & |,
// && ||, unary - and !, parentheses, and named functions supplied by the
// owner through a call-back. Arithmetic wraps around in 32 bits; division by
// zero is an error. Failures set the error flag; no message is produced.

#include <cstdint>

class TextBuf;

// Supplies the value of a named function with argc (0 to 8) arguments. The
// call counts only when the call-back sets *ok (cleared before the call).
using ExprCallback = int32_t (*)(const char *name, int argc, const int32_t *args, bool *ok, void *user);

class ExprEvaluator
{
public:
    enum class Token { End, Operator, Integer, Identifier, Float, Invalid };
    enum Op {
        OpLParen = 1, OpRParen, OpComma, OpPlus, OpMinus, OpMul, OpDiv,
        OpLess, OpLessEq, OpShl, OpGreater, OpGreaterEq, OpShr,
        OpEqual, OpAssign, OpNot, OpNotEqual, OpBitAnd, OpAnd, OpBitOr, OpOr,
    };
    static constexpr int MaxText = 16;
    static constexpr int MaxArgs = 8;

    ExprEvaluator() { init(nullptr, nullptr); }

    void init(ExprCallback callback, void *user);
    // Binds a source (read from its start) and clears the error state.
    void attach(TextBuf &source);
    // Evaluates the whole source as one expression. The result is
    // meaningful only when hasError() is false afterwards.
    int32_t evaluate(TextBuf &source);

    // Lexer: reads the next token of the bound source.
    Token nextToken();

    bool hasError() const { return m_error; }
    int line() const { return m_line; }
    Token tokenKind() const { return m_kind; }
    int32_t tokenValue() const { return m_value; }
    double tokenFloat() const { return m_float; }
    const char *tokenText() const { return m_text; }

private:
    int32_t readChar();
    void unreadChar(int32_t c);
    Token lexNumber(int32_t first);

    int32_t parseLevel(int level);
    int32_t parsePrimary();
    int32_t parseCall();
    bool enter();

    int m_line = 1;
    int32_t m_lookahead = -1;
    bool m_pending = false;
    TextBuf *m_source = nullptr;
    Token m_kind = Token::End;
    int32_t m_value = 0;
    double m_float = 0;
    char m_text[MaxText + 1] = {};
    bool m_error = false;
    int m_depth = 0;
    ExprCallback m_callback = nullptr;
    void *m_user = nullptr;
};

// Digit text of a binary or hexadecimal literal to its value (wrapping
// beyond 32 bits); false on a character that is no digit of the base.
bool parseBinaryText(const char *text, int32_t *value);
bool parseHexText(const char *text, int32_t *value);
