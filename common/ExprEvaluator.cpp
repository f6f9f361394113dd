#include "ExprEvaluator.h"

#include "TextBuf.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t EndOfInput = -1;
constexpr int32_t Malformed = -2;
// Nesting beyond this is refused rather than risking the stack.
constexpr int MaxDepth = 256;

bool isSpace(int32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(int32_t c) { return c >= '0' && c <= '9'; }
bool isLetter(int32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t wrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t wrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

} // namespace

bool parseBinaryText(const char *text, int32_t *value)
{
    uint32_t v = 0;
    for (const char *p = text; *p; ++p) {
        if (*p != '0' && *p != '1')
            return false;
        v = (v << 1) | uint32_t(*p - '0');
    }
    if (value)
        *value = int32_t(v);
    return true;
}

bool parseHexText(const char *text, int32_t *value)
{
    uint32_t v = 0;
    for (const char *p = text; *p; ++p) {
        uint32_t d;
        if (*p >= '0' && *p <= '9')
            d = uint32_t(*p - '0');
        else if (*p >= 'a' && *p <= 'f')
            d = uint32_t(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'F')
            d = uint32_t(*p - 'A' + 10);
        else
            return false;
        v = (v << 4) | d;
    }
    if (value)
        *value = int32_t(v);
    return true;
}

void ExprEvaluator::init(ExprCallback callback, void *user)
{
    m_callback = callback;
    m_user = user;
    m_kind = Token::End;
    m_value = 0;
    m_float = 0;
    m_text[0] = '\0';
    m_error = false;
    m_lookahead = EndOfInput;
    m_pending = false;
    m_source = nullptr;
    m_line = 1;
    m_depth = 0;
}

void ExprEvaluator::attach(TextBuf &source)
{
    m_source = &source;
    source.rewind();
    m_error = false;
    m_lookahead = EndOfInput;
    m_pending = false;
    m_line = 1;
    m_depth = 0;
}

int32_t ExprEvaluator::evaluate(TextBuf &source)
{
    attach(source);
    nextToken();
    const int32_t value = parseLevel(1);
    // The whole source must be one expression.
    if (m_kind != Token::End)
        m_error = true;
    return value;
}

bool ExprEvaluator::enter()
{
    if (m_depth >= MaxDepth) {
        m_error = true;
        return false;
    }
    ++m_depth;
    return true;
}

namespace {
// Binary operators by level, loosest first; 0 ends a list.
const int levelOps[6][7] = {
    {ExprEvaluator::OpOr, ExprEvaluator::OpAnd, 0},
    {ExprEvaluator::OpBitAnd, ExprEvaluator::OpBitOr, 0},
    {ExprEvaluator::OpEqual, ExprEvaluator::OpNotEqual, ExprEvaluator::OpLess, ExprEvaluator::OpLessEq,
     ExprEvaluator::OpGreater, ExprEvaluator::OpGreaterEq, 0},
    {ExprEvaluator::OpShl, ExprEvaluator::OpShr, 0},
    {ExprEvaluator::OpPlus, ExprEvaluator::OpMinus, 0},
    {ExprEvaluator::OpMul, ExprEvaluator::OpDiv, 0},
};
} // namespace

int32_t ExprEvaluator::parseLevel(int level)
{
    if (level > 6)
        return parsePrimary();
    int32_t left = parseLevel(level + 1);
    while (m_kind == Token::Operator) {
        const int op = m_value;
        bool found = false;
        for (const int *p = levelOps[level - 1]; *p; ++p)
            found = found || *p == op;
        if (!found)
            break;
        nextToken();
        const int32_t right = parseLevel(level + 1);
        switch (op) {
        case OpOr: left = (left != 0 || right != 0) ? 1 : 0; break;
        case OpAnd: left = (left != 0 && right != 0) ? 1 : 0; break;
        case OpBitAnd: left = left & right; break;
        case OpBitOr: left = left | right; break;
        case OpEqual: left = left == right; break;
        case OpNotEqual: left = left != right; break;
        case OpLess: left = left < right; break;
        case OpLessEq: left = left <= right; break;
        case OpGreater: left = left > right; break;
        case OpGreaterEq: left = left >= right; break;
        case OpShl: left = int32_t(uint32_t(left) << (uint32_t(right) & 31)); break;
        case OpShr: left = left >> (uint32_t(right) & 31); break; // arithmetic
        case OpPlus: left = wrapAdd(left, right); break;
        case OpMinus: left = wrapSub(left, right); break;
        case OpMul: left = wrapMul(left, right); break;
        case OpDiv:
            if (right == 0)
                m_error = true; // the left operand stays the result
            else if (right == -1)
                left = wrapSub(0, left); // no trap for the most negative value
            else
                left = left / right;
            break;
        }
    }
    return left;
}

int32_t ExprEvaluator::parsePrimary()
{
    if (!enter())
        return 0;
    int32_t result = 0;
    if (m_kind == Token::Integer) {
        result = m_value;
        nextToken();
    } else if (m_kind == Token::Operator && m_value == OpLParen) {
        nextToken();
        result = parseLevel(1);
        if (m_kind == Token::Operator && m_value == OpRParen)
            nextToken();
        else
            m_error = true;
    } else if (m_kind == Token::Operator && (m_value == OpMinus || m_value == OpNot)) {
        // Unary operators bind to the operand right after them, as in C.
        const bool negate = m_value == OpMinus;
        nextToken();
        const int32_t operand = parsePrimary();
        result = negate ? wrapSub(0, operand) : (operand == 0 ? 1 : 0);
    } else if (m_kind == Token::Identifier) {
        result = parseCall();
    } else {
        m_error = true;
    }
    --m_depth;
    return result;
}

int32_t ExprEvaluator::parseCall()
{
    char name[MaxText + 1];
    std::copy(m_text, m_text + MaxText + 1, name);
    nextToken();
    if (m_kind != Token::Operator || m_value != OpLParen) {
        m_error = true;
        return 0;
    }
    nextToken();
    int32_t args[MaxArgs];
    int argc = 0;
    if (!(m_kind == Token::Operator && m_value == OpRParen)) {
        while (true) {
            const int32_t value = parseLevel(1);
            if (argc == MaxArgs) {
                m_error = true;
                return 0;
            }
            args[argc++] = value;
            if (m_kind == Token::Operator && m_value == OpComma) {
                nextToken();
                continue;
            }
            break;
        }
        if (!(m_kind == Token::Operator && m_value == OpRParen)) {
            m_error = true;
            return 0;
        }
    }
    nextToken();
    if (!m_callback) {
        m_error = true;
        return 0;
    }
    bool ok = false;
    const int32_t value = m_callback(name, argc, args, &ok, m_user);
    if (!ok) {
        m_error = true;
        return 0;
    }
    return value;
}

int32_t ExprEvaluator::readChar()
{
    if (m_pending) {
        m_pending = false;
        return m_lookahead;
    }
    if (!m_source)
        return EndOfInput;
    const uint32_t before = m_source->readPosition();
    const int32_t c = m_source->readCodePoint();
    if (c < 0)
        return before < m_source->length() ? Malformed : EndOfInput;
    if (c == '\n')
        ++m_line;
    return c;
}

void ExprEvaluator::unreadChar(int32_t c)
{
    m_lookahead = c;
    m_pending = true;
}

ExprEvaluator::Token ExprEvaluator::nextToken()
{
    m_text[0] = '\0';
    m_value = 0;
    m_float = 0;
    int32_t c = readChar();
    while (isSpace(c))
        c = readChar();
    if (c == EndOfInput) {
        unreadChar(c); // the end stays the end
        return m_kind = Token::End;
    }
    if (c == Malformed)
        return m_kind = Token::Invalid;

    if (isLetter(c)) {
        int n = 0;
        bool tooLong = false;
        while (isLetter(c) || isDigit(c)) {
            if (n < MaxText)
                m_text[n++] = char(c);
            else
                tooLong = true;
            c = readChar();
        }
        m_text[n] = '\0';
        unreadChar(c);
        // A cut name would silently call another function.
        return m_kind = tooLong ? Token::Invalid : Token::Identifier;
    }
    if (isDigit(c))
        return m_kind = lexNumber(c);

    m_kind = Token::Operator;
    auto twoChar = [this](int32_t second, Op both, Op single) {
        const int32_t next = readChar();
        if (next == second)
            return both;
        unreadChar(next);
        return single;
    };
    switch (c) {
    case '(': m_value = OpLParen; break;
    case ')': m_value = OpRParen; break;
    case ',': m_value = OpComma; break;
    case '+': m_value = OpPlus; break;
    case '-': m_value = OpMinus; break;
    case '*': m_value = OpMul; break;
    case '/': m_value = OpDiv; break;
    case '<': {
        const int32_t next = readChar();
        if (next == '=')
            m_value = OpLessEq;
        else if (next == '<')
            m_value = OpShl;
        else {
            unreadChar(next);
            m_value = OpLess;
        }
        break;
    }
    case '>': {
        const int32_t next = readChar();
        if (next == '=')
            m_value = OpGreaterEq;
        else if (next == '>')
            m_value = OpShr;
        else {
            unreadChar(next);
            m_value = OpGreater;
        }
        break;
    }
    case '=': m_value = twoChar('=', OpEqual, OpAssign); break;
    case '!': m_value = twoChar('=', OpNotEqual, OpNot); break;
    case '&': m_value = twoChar('&', OpAnd, OpBitAnd); break;
    case '|': m_value = twoChar('|', OpOr, OpBitOr); break;
    default:
        // Anything else is refused rather than taken as the end.
        m_kind = Token::Invalid;
        break;
    }
    return m_kind;
}

ExprEvaluator::Token ExprEvaluator::lexNumber(int32_t first)
{
    char text[MaxText + 1];
    int n = 0;
    bool tooLong = false;
    auto keep = [&](int32_t ch) {
        if (n < MaxText)
            text[n++] = char(ch);
        else
            tooLong = true;
    };
    int32_t c = readChar();
    if (first == '0' && (c == 'x' || c == 'X' || c == 'b' || c == 'B')) {
        const bool hex = c == 'x' || c == 'X';
        c = readChar();
        while (isLetter(c) || isDigit(c)) {
            keep(c);
            c = readChar();
        }
        unreadChar(c);
        text[n] = '\0';
        int32_t value = 0;
        const bool ok = n > 0 && !tooLong && (hex ? parseHexText(text, &value) : parseBinaryText(text, &value));
        if (!ok)
            return Token::Invalid;
        m_value = value;
        std::copy(text, text + n + 1, m_text);
        return Token::Integer;
    }

    bool isFloat = false;
    keep(first);
    while (isDigit(c)) {
        keep(c);
        c = readChar();
    }
    if (c == '.') {
        isFloat = true;
        keep(c);
        c = readChar();
        while (isDigit(c)) {
            keep(c);
            c = readChar();
        }
    }
    if (c == 'e' || c == 'E') {
        isFloat = true;
        keep(c);
        c = readChar();
        if (c == '+' || c == '-') {
            keep(c);
            c = readChar();
        }
        if (!isDigit(c)) {
            unreadChar(c);
            return Token::Invalid;
        }
        while (isDigit(c)) {
            keep(c);
            c = readChar();
        }
    }
    unreadChar(c);
    if (isLetter(c) || tooLong)
        return Token::Invalid;
    text[n] = '\0';
    std::copy(text, text + n + 1, m_text);
    if (isFloat) {
        m_float = std::strtod(text, nullptr);
        return Token::Float;
    }
    // Decimal digits, wrapping beyond 32 bits instead of overflowing.
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + uint32_t(text[i] - '0');
    m_value = int32_t(v);
    return Token::Integer;
}
