/*
 * Drives ExprEvaluator over TextBuf input in three ways. A data-driven table lists whole
 * expressions with their expected value and error flag. A function-call test installs a callback
 * that records every call. A lexer test attaches text and pulls tokens one at a time. The table
 * rows pin down precedence and associativity, 32-bit wrap-around, shift-count rules, number
 * formats and the inputs that must raise an error; each test builds its own evaluator and text, so
 * nothing is shared between them.
 */
#include <QtTest>

#include "ExprEvaluator.h"
#include "TextBuf.h"

namespace {
// Log of each callback invocation, filled in call order, so a test can check which functions ran
// and with which arguments.
struct Calls
{
    QStringList names;
    QList<QVector<int>> args;
};

// Answers calls made from expressions after recording them: f returns the sum of its arguments, so
// f() gives 0, and seven gives 7. For any other name ok is left untouched, and the tests expect
// evaluate to report an error instead of using the returned 123.
int32_t callback(const char *name, int argc, const int32_t *args, bool *ok, void *user)
{
    auto *calls = static_cast<Calls *>(user);
    calls->names << QString::fromLatin1(name);
    calls->args << QVector<int>(args, args + argc);
    const QByteArray n(name);
    if (n == "f") {
        *ok = true;
        int32_t sum = 0;
        for (int i = 0; i < argc; ++i)
            sum += args[i];
        return sum;
    }
    if (n == "seven") {
        *ok = true;
        return 7;
    }
    return 123; // unknown: ok stays clear
}
} // namespace

class TestExpr : public QObject
{
    Q_OBJECT
private slots:
    // Rows with error true still carry a value; when it is nonzero, cases() checks it against what
    // evaluate returned despite the error. For example, 7 / 0 yields the left operand 7 and (1 + 2
    // yields 3.
    void cases_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("error");
        QTest::newRow("precedence") << QByteArray("1 + 2 * 3") << 7 << false;
        QTest::newRow("parentheses") << QByteArray("(1 + 2) * 3") << 9 << false;
        QTest::newRow("shift then or") << QByteArray("1 << 4 | 1") << 17 << false;
        QTest::newRow("division by zero") << QByteArray("7 / 0") << 7 << true;
        QTest::newRow("hex") << QByteArray("0x1F") << 31 << false;
        QTest::newRow("hex upper") << QByteArray("0XfF") << 255 << false;
        QTest::newRow("binary") << QByteArray("0b101") << 5 << false;
        QTest::newRow("float refused") << QByteArray("1.5") << 0 << true;
        QTest::newRow("exponent refused") << QByteArray("1e3") << 0 << true;
        QTest::newRow("logic") << QByteArray("3 > 2 && 2 > 1") << 1 << false;
        QTest::newRow("unary minus binds tight") << QByteArray("-2 + 3") << 1 << false;
        QTest::newRow("not binds tight") << QByteArray("!0 || 1") << 1 << false;
        QTest::newRow("not of sum") << QByteArray("!(1 - 1) + 1") << 2 << false;
        QTest::newRow("double minus") << QByteArray("- -5") << 5 << false;
        QTest::newRow("minus product") << QByteArray("-2 * 3") << -6 << false;
        QTest::newRow("empty") << QByteArray("") << 0 << true;
        QTest::newRow("blank") << QByteArray(" \n\t ") << 0 << true;
        QTest::newRow("leading zero is decimal") << QByteArray("010") << 10 << false;
        QTest::newRow("left associative") << QByteArray("10 - 3 - 2") << 5 << false;
        QTest::newRow("division truncates") << QByteArray("-7 / 2") << -3 << false;
        QTest::newRow("same level && ||") << QByteArray("0 && 1 || 1") << 1 << false;
        // This row tells the groupings apart: (6 & 3) | 8 = 2 | 8 = 10, while 6 & (3 | 8) would
        // give 2.
        QTest::newRow("same level & |") << QByteArray("6 & 3 | 8") << 10 << false;
        QTest::newRow("comparisons chain") << QByteArray("1 < 2 == 1") << 1 << false;
        QTest::newRow("comparisons") << QByteArray("(2 <= 2) + (3 >= 4) + (1 != 2) + (5 == 5)") << 3 << false;
        QTest::newRow("arithmetic shift") << QByteArray("-16 >> 2") << -4 << false;
        // Shift counts are taken modulo 32: 33 becomes 1, so 1 << 33 is 2, and -1 becomes 31, so 1
        // << -1 sets only the sign bit.
        QTest::newRow("shift count mod 32") << QByteArray("1 << 33") << 2 << false;
        QTest::newRow("negative shift count") << QByteArray("1 << -1") << int(0x80000000) << false;
        QTest::newRow("shift of negative") << QByteArray("-1 << 31") << int(0x80000000) << false;
        QTest::newRow("min by -1 no trap") << QByteArray("(-2147483647 - 1) / -1") << int(INT32_MIN) << false;
        QTest::newRow("wrap add") << QByteArray("2147483647 + 1") << int(INT32_MIN) << false;
        QTest::newRow("wrap mul") << QByteArray("65536 * 65536") << 0 << false;
        // Literals keep only their low 32 bits: 4294967297 is 2^32 + 1 and gives 1, and
        // 0x1FFFFFFFF keeps all ones, read as -1.
        QTest::newRow("big decimal wraps") << QByteArray("4294967297") << 1 << false;
        QTest::newRow("hex wraps") << QByteArray("0x1FFFFFFFF") << -1 << false;
        QTest::newRow("missing paren") << QByteArray("(1 + 2") << 3 << true;
        QTest::newRow("extra paren") << QByteArray("1 + 2)") << 3 << true;
        QTest::newRow("trailing operand") << QByteArray("1 2") << 1 << true;
        QTest::newRow("assign unused") << QByteArray("1 = 2") << 1 << true;
        QTest::newRow("stray character") << QByteArray("1 $ 2") << 1 << true;
        QTest::newRow("stray at end") << QByteArray("1 $") << 1 << true;
        QTest::newRow("malformed utf8") << QByteArray("1 \xFF") << 1 << true;
        QTest::newRow("non-ascii") << QByteArray("1 + \xC3\xA9") << 1 << true;
        QTest::newRow("number then letter") << QByteArray("12ab") << 0 << true;
        QTest::newRow("empty hex") << QByteArray("0x") << 0 << true;
        QTest::newRow("bad binary") << QByteArray("0b102") << 0 << true;
        // The two literals differ by one leading zero, and only the longer one is refused, so the
        // digit count is capped whatever the value.
        QTest::newRow("sixteen digits") << QByteArray("0000000000000042") << 42 << false;
        QTest::newRow("seventeen digits") << QByteArray("00000000000000042") << 0 << true;
        QTest::newRow("identifier alone") << QByteArray("abc") << 0 << true;
        // Deep parenthesis nesting and a long chain of unary minus must both end with the error
        // flag set, while short chains such as - -5 still evaluate.
        QTest::newRow("too deep") << QByteArray(5000, '(') << 0 << true;
        QTest::newRow("many minus") << QByteArray(5000, '-') + "1" << 0 << true;
    }
    void cases()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, value);
        QFETCH(bool, error);
        TextBuf text;
        text.initFrom(source.constData());
        ExprEvaluator e;
        const int32_t got = e.evaluate(text);
        QCOMPARE(e.hasError(), error);
        // Skips the value check only for error rows whose value is 0, which mark inputs where the
        // returned value is not pinned down.
        if (!error || value != 0)
            QCOMPARE(int(got), value);
    }

    void functionCalls()
    {
        Calls calls;
        ExprEvaluator e;
        // init installs the callback and the user pointer handed back on every call; the
        // noCallback case below shows that without it any call is an error.
        e.init(callback, &calls);
        TextBuf text;
        text.initFrom("f(1, 2)");
        QCOMPARE(e.evaluate(text), 3);
        QVERIFY(!e.hasError());
        QCOMPARE(calls.names, QStringList{"f"});
        QCOMPARE(calls.args.at(0), (QVector<int>{1, 2}));

        text.assignText("seven() * f(f(1), 2 + 3) - f()");
        // Traced: f(1) is 1, f(1, 5) is 6 and f() is 0, so the result is 7 * 6 - 0 = 42.
        QCOMPARE(e.evaluate(text), 42);
        QVERIFY(!e.hasError());

        text.assignText("f(1,2,3,4,5,6,7,8)");
        QCOMPARE(e.evaluate(text), 36);
        QVERIFY(!e.hasError());
        // Reset so the emptiness check below sees only the nine-argument call, which must be
        // refused before the callback runs; eight arguments (sum 36) still pass.
        calls = Calls();
        text.assignText("f(1,2,3,4,5,6,7,8,9)");
        e.evaluate(text);
        QVERIFY(e.hasError());
        QVERIFY(calls.names.isEmpty());

        text.assignText("unknown(1)");
        e.evaluate(text);
        QVERIFY(e.hasError());
        text.assignText("f(1");
        e.evaluate(text);
        QVERIFY(e.hasError());
        text.assignText("f(1,)");
        e.evaluate(text);
        QVERIFY(e.hasError());

        // A cut name must not reach the call-back as another function.
        calls = Calls();
        text.assignText("fffffffffffffffff(1)");
        e.evaluate(text);
        QVERIFY(e.hasError());
        QVERIFY(calls.names.isEmpty());

        ExprEvaluator noCallback;
        text.assignText("f(1)");
        noCallback.evaluate(text);
        QVERIFY(noCallback.hasError());
    }

    void lexerTokensAndLines()
    {
        TextBuf text;
        text.initFrom("a1 <= <<\n>= >> == != && ||\n 0x10 2.5e-3 =");
        ExprEvaluator e;
        // attach only binds the text for tokenizing and evaluates nothing, so tokens that evaluate
        // refuses, such as floats and =, are still produced here.
        e.attach(text);
        QCOMPARE(e.nextToken(), ExprEvaluator::Token::Identifier);
        QCOMPARE(QByteArray(e.tokenText()), QByteArray("a1"));
        const int ops[] = {ExprEvaluator::OpLessEq, ExprEvaluator::OpShl, ExprEvaluator::OpGreaterEq,
                           ExprEvaluator::OpShr, ExprEvaluator::OpEqual, ExprEvaluator::OpNotEqual,
                           ExprEvaluator::OpAnd, ExprEvaluator::OpOr};
        for (int op : ops) {
            QCOMPARE(e.nextToken(), ExprEvaluator::Token::Operator);
            QCOMPARE(e.tokenValue(), op);
        }
        QCOMPARE(e.nextToken(), ExprEvaluator::Token::Integer);
        QCOMPARE(e.tokenValue(), 16);
        QCOMPARE(e.line(), 3);
        QCOMPARE(e.nextToken(), ExprEvaluator::Token::Float);
        QCOMPARE(e.tokenFloat(), 2.5e-3);
        QCOMPARE(e.nextToken(), ExprEvaluator::Token::Operator);
        QCOMPARE(e.tokenValue(), int(ExprEvaluator::OpAssign));
        QCOMPARE(e.nextToken(), ExprEvaluator::Token::End);
        // At the end of input, nextToken keeps returning End on every further call.
        QCOMPARE(e.nextToken(), ExprEvaluator::Token::End);

        int32_t v = 0;
        QVERIFY(parseHexText("DEADbeef", &v));
        // Compared as unsigned because the pattern exceeds INT32_MAX and is stored as a negative
        // int32_t.
        QCOMPARE(uint32_t(v), 0xDEADBEEFu);
        QVERIFY(!parseHexText("12G", &v));
        QVERIFY(parseBinaryText("1111", &v));
        QCOMPARE(v, 15);
        QVERIFY(!parseBinaryText("102", &v));
    }
};

QTEST_APPLESS_MAIN(TestExpr)
#include "tst_expr.moc"
