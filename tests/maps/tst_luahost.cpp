// The Lua host on a real Lua state: console ring, passes over script slots
// filled by a loader of the test's own, script failures, the folder lister
// against python3's os.stat, LuaSocket fetching from a local HTTP server,
// the garbage report and init / close cycles (leaks show under ASan).

#include "Eventually.h"
#include "LuaHost.h"
#include "internal/LuaConsole.h"

#include "HttpTestServer.h"
#include "StreamCapture.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <lua.hpp>

namespace {

// A log target in a thread of its own.
class LogSink : public QObject {
    Q_OBJECT
public:
    // Returns a copy taken under the mutex, because appendLog writes on the log thread while the
    // test thread polls. Callers can then iterate without holding the lock.
    QStringList texts()
    {
        QMutexLocker lock(&m_mutex);
        return m_texts;
    }
    // Set once and never cleared. True means some appendLog call ran on a thread other than the
    // one the sink was moved to.
    bool wrongThread() const { return m_wrongThread; }

public slots:
    // Keeps texts in arrival order. Also records whether the call ran on a thread other than the
    // sink's, as a direct rather than queued call from the test thread would.
    void appendLog(const QString& text)
    {
        QMutexLocker lock(&m_mutex);
        m_texts << text;
        if (QThread::currentThread() != thread())
            m_wrongThread = true;
    }

private:
    // Guards m_texts, which the log thread writes and the test thread reads.
    QMutex m_mutex;
    QStringList m_texts;
    bool m_wrongThread = false;
};

// Null once luahost_close has run; init and cleanup check for both states.
lua_State* state() { return luahost_state(); }

// Runs code in the host's state; its one result as text, or "error: ...".
QString run(const QByteArray& code)
{
    lua_State* L = state();
    // Names the chunk "=test" and keeps one result. On a load or call failure the error value is
    // the only new item on the stack, and popping it leaves the stack balanced.
    if (luaL_loadbuffer(L, code.constData(), size_t(code.size()), "=test") != LUA_OK
        || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        const QString e = QStringLiteral("error: ") + QString::fromUtf8(lua_tostring(L, -1));
        lua_pop(L, 1);
        return e;
    }
    // luaL_tolstring pushes its text as a second value and honours __tostring, so two values are
    // popped. The QString is built before the pop because the char pointer is only valid while the
    // string is on the stack.
    const QString r = QString::fromUtf8(luaL_tolstring(L, -1, nullptr));
    lua_pop(L, 2);
    return r;
}

// The test's slot loader: the chunk returns a table whose fields 0, 1 and 2
// are the callbacks.
ScriptSlot* loadSlot(const char* name, const QByteArray& code)
{
    lua_State* L = state();
    // The leading '=' makes Lua use the rest verbatim as the source name. Errors then read like
    // "bad:3: ...", as failingCallbackIsStopped expects.
    const QByteArray chunk = QByteArray("=") + name;
    if (luaL_loadbuffer(L, code.constData(), size_t(code.size()), chunk.constData()) != LUA_OK
        || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        qWarning("%s", lua_tostring(L, -1));
        lua_pop(L, 1);
        return nullptr;
    }
    ScriptSlot slot;
    copyBounded(slot.name, sizeof slot.name, name);
    // Each of fields 0 to 2 is read with lua_geti. A function is moved into the registry and its
    // reference stored. Anything else, nil included, is popped and stored as LuaHostNoRef, so a
    // table with only field 0 leaves entries 1 and 2 empty.
    for (int i = 0; i < 3; ++i) {
        lua_geti(L, -1, i);
        slot.callbacks[i] = lua_isfunction(L, -1) ? luaL_ref(L, LUA_REGISTRYINDEX) : (lua_pop(L, 1), LuaHostNoRef);
    }
    // Pops the returned table; from here on the callbacks live only through their registry
    // references.
    lua_pop(L, 1);
    Vector<ScriptSlot>& table = luahost_slots();
    // A failed append yields null, which the tests catch with QVERIFY.
    if (!table.append(slot))
        return nullptr;
    // The address of the element just appended, the last one in the host's slot table.
    return &table[table.count() - 1];
}

// lua_tointeger yields 0 for a missing or non-numeric global, so a counter whose callback never
// ran reads as 0.
lua_Integer globalInt(const char* name)
{
    lua_getglobal(state(), name);
    const lua_Integer v = lua_tointeger(state(), -1);
    lua_pop(state(), 1);
    return v;
}

QString consoleLine(int index)
{
    return QString::fromUtf8(luahost_console_line(index).text);
}

int consoleKind(int index) { return luahost_console_line(index).kind; }

// Written by the 'nested' C function. It is file-level because a lambda given to lua_register must
// be captureless. The test resets it to -1 before the pass, so an inner pass that never ran fails
// the range check.
int innerHighest = -1;

} // namespace

// Qt Test runs each private slot as a test with init and cleanup around it, so every test gets a
// fresh Lua state. initTestCase and cleanupTestCase bracket the whole run with the log thread and
// its sink.
class TestLuaHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void consoleRing();
    void errorOutputCut();
    void printGoesToConsole();
    void laterCallbacksWaitForFirstPass();
    void failingCallbackIsStopped();
    void errorValues_data();
    void errorValues();
    void runawayScriptIsKilled();
    void nestedPassKeepsOuterCount();
    void dirListsLikeOsStat();
    void dirArguments();
    void preloads();
    void httpThroughLuaSocket();
    void gcReport();
    void initCloseCycles();
    void smallRecord();

private:
    // The sink lives on this thread so that log delivery from the host crosses threads, which
    // printGoesToConsole checks.
    QThread m_logThread;
    // Owned by the test; handed to luahost_init and deleted only after its thread has stopped.
    LogSink* m_sink = nullptr;
};

void TestLuaHost::initTestCase()
{
    m_sink = new LogSink;
    m_sink->moveToThread(&m_logThread);
    m_logThread.start();
}

void TestLuaHost::cleanupTestCase()
{
    // The thread is stopped and joined before the delete, so no queued appendLog can still be
    // running on the sink when it goes.
    m_logThread.quit();
    m_logThread.wait();
    delete m_sink;
}

void TestLuaHost::init()
{
    luahost_console_clear();
    luahost_init(m_sink);
    QVERIFY(state());
    QVERIFY(!luahost_disabled());
}

void TestLuaHost::cleanup()
{
    // Switches the report off before closing, so gcReport's setting is not left on for the
    // following test.
    luahost_set_gc_report(false);
    luahost_close();
    QVERIFY(!state());
}

// Console lines hold 60 characters and the ring holds LuaConsole::LineCount of them. A new line
// starts on wrap, on a newline, or when the kind changes.
void TestLuaHost::consoleRing()
{
    // 130 characters without a newline: two full lines and a third open one.
    luahost_console_write(QByteArray(130, 'a').constData(), 0);
    QCOMPARE(consoleLine(0), QString(60, 'a'));
    QCOMPARE(consoleLine(1), QString(60, 'a'));
    QCOMPARE(consoleLine(2), QString(10, 'a'));
    // The open line's index, the third line here.
    QCOMPARE(luahost_console_current(), 2);

    // The same kind continues the open line, another kind starts a new one.
    luahost_console_write("bc", 0);
    QCOMPARE(consoleLine(2), QString(10, 'a') + "bc");
    luahost_console_write("err", 1);
    QCOMPARE(consoleLine(3), QStringLiteral("err"));
    QCOMPARE(consoleKind(3), 1);
    QCOMPARE(consoleKind(2), 0);
    luahost_console_write(" more\nnext", 1);
    QCOMPARE(consoleLine(3), QStringLiteral("err more"));
    QCOMPARE(consoleLine(4), QStringLiteral("next"));
    QCOMPARE(consoleKind(4), 1);
    // After a newline the empty line takes the new kind without moving on.
    luahost_console_write("\n", 1);
    luahost_console_write("plain", 0);
    QCOMPARE(luahost_console_current(), 5);
    QCOMPARE(consoleLine(5), QStringLiteral("plain"));
    QCOMPARE(consoleKind(5), 0);

    // Exactly 60 characters and a newline make one line, not two.
    luahost_console_clear();
    luahost_console_write((QByteArray(60, 'x') + "\ny").constData(), 0);
    QCOMPARE(consoleLine(0), QString(60, 'x'));
    QCOMPARE(consoleLine(1), QStringLiteral("y"));

    // The 101st line overwrites the first.
    luahost_console_clear();
    for (int i = 0; i <= LuaConsole::LineCount; ++i)
        luahost_console_write(QByteArray("line " + QByteArray::number(i) + "\n").constData(), 0);
    QCOMPARE(luahost_console_current(), 1);
    QCOMPARE(consoleLine(0), QStringLiteral("line 100"));
    QCOMPARE(consoleLine(1), QString());
    QCOMPARE(consoleLine(2), QStringLiteral("line 2"));
    QCOMPARE(consoleLine(99), QStringLiteral("line 99"));
}

void TestLuaHost::errorOutputCut()
{
    const QByteArray longText(300, 'e');
    StreamCapture err(2);
    // hostWriteError formats printf-style. File descriptor 2 receives the full 302 bytes.
    hostWriteError("<%s>", longText.constData());
    QCOMPARE(err.take(), "<" + longText + ">");
    // The console gets the first 127 bytes only.
    QCOMPARE(consoleLine(0), "<" + QString(59, 'e'));
    QCOMPARE(consoleLine(1), QString(60, 'e'));
    QCOMPARE(consoleLine(2), QString(7, 'e'));
    // Kind 1 is the error kind throughout these tests; both the first and the last wrapped line
    // keep it.
    QCOMPARE(consoleKind(0), 1);
    QCOMPARE(consoleKind(2), 1);
    // The log target gets all of it.
    QTRY_VERIFY_WITH_TIMEOUT(m_sink->texts().contains("<" + QString(longText) + ">"), kEventuallyMs);
}

void TestLuaHost::printGoesToConsole()
{
    StreamCapture out(1);
    // print separates its arguments with tabs, writes nil as "nil" and ends with a newline. The
    // UTF-8 bytes pass through unchanged; the console copy drops the newline.
    QCOMPARE(run("print('Žluť', 12, nil) return 0"), QStringLiteral("0"));
    QCOMPARE(out.take(), QByteArray("Žluť\t12\tnil\n"));
    QCOMPARE(consoleLine(0), QStringLiteral("Žluť\t12\tnil"));
    QCOMPARE(consoleKind(0), 0);
    // QStringList::contains matches whole entries, so one log entry is exactly the first argument.
    // Delivery is queued, hence the polling wait.
    QTRY_VERIFY_WITH_TIMEOUT(m_sink->texts().contains(QStringLiteral("Žluť")), kEventuallyMs);
    // Checked after the wait, so every entry received so far ran on the log thread.
    QVERIFY(!m_sink->wrongThread());
}

void TestLuaHost::laterCallbacksWaitForFirstPass()
{
    QVERIFY(loadSlot("counter", "calls = {0, 0, 0}\n"
                                "return {[0] = function(n) calls[1] = calls[1] + n end,\n"
                                "        [1] = function(n) calls[2] = calls[2] + n end}"));
    // Callback 1 runs before callback 0 has had any pass, and nothing happens: calls[2] stays 0.
    QCOMPARE(luahost_step(1, 5), int(LuaHostOk));
    QCOMPARE(run("return calls[2]"), QStringLiteral("0"));
    QCOMPARE(luahost_step(0, 3), int(LuaHostOk));
    // After step (0, 3) added 3 to calls[1], the same step (1, 5) now adds 5 to calls[2], giving
    // "3,5,0".
    QCOMPARE(luahost_step(1, 5), int(LuaHostOk));
    QCOMPARE(run("return table.concat(calls, ',')"), QStringLiteral("3,5,0"));
    QCOMPARE(luahost_step(7, 1), int(LuaHostOk));  // no such callback: nothing runs
    QCOMPARE(run("return table.concat(calls, ',')"), QStringLiteral("3,5,0"));
    // Asking for a callback the slot lacks does not stop it.
    QCOMPARE(int(luahost_slots()[0].state), int(ScriptSlot::Active));
}

void TestLuaHost::failingCallbackIsStopped()
{
    QVERIFY(loadSlot("good", "good = 0 return {[0] = function() good = good + 1 end}"));
    // 'guard' is an upvalue only of the failing callback. Once the host drops that callback's
    // reference, collecting the closure runs __gc, which the 'collected' check below expects.
    ScriptSlot* bad = loadSlot("bad", "calls, collected = 0, 0\n"
                                      "local guard = setmetatable({}, {__gc = function() collected = collected + 1 end})\n"
                                      "return {[0] = function(n) local g = guard calls = calls + 1 error('boom ' .. n) end}");
    QVERIFY(bad);
    // The failing slot sits between two good ones, so the test shows a pass carries on past a
    // failure.
    QVERIFY(loadSlot("after", "after = 0 return {[0] = function() after = after + 1 end}"));

    StreamCapture err(2);
    QCOMPARE(luahost_step(0, 5), int(LuaHostOk));
    // The message is "Error in <slot name>: " plus the Lua error. Its "bad:3:" prefix comes from
    // the "=bad" chunk name and the line of the error call.
    QCOMPARE(err.take(), QByteArray("Error in bad: bad:3: boom 5\n"));
    QCOMPARE(int(bad->state), int(ScriptSlot::Stopped));
    // All three references are cleared, including the two that never held a function.
    for (int32_t ref : bad->callbacks)
        QCOMPARE(ref, LuaHostNoRef);
    // Its function is gone from the registry: what only it held was freed.
    QCOMPARE(globalInt("collected"), lua_Integer(1));
    QCOMPARE(consoleLine(0), QStringLiteral("Error in bad: bad:3: boom 5"));
    QCOMPARE(consoleKind(0), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_sink->texts().join(QString()).contains(QStringLiteral("Error in bad: bad:3: boom 5\n")), kEventuallyMs);

    // Later passes leave it alone and go on with the others.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(luahost_step(0, i), int(LuaHostOk));
    // Three more passes: good and after climb from 1 to 4, while bad keeps its single call.
    QCOMPARE(globalInt("calls"), lua_Integer(1));
    QCOMPARE(globalInt("good"), lua_Integer(4));
    QCOMPARE(globalInt("after"), lua_Integer(4));
    QCOMPARE(int(bad->state), int(ScriptSlot::Stopped));

    // Released once: a reference dropped twice would be handed out twice.
    lua_State* L = state();
    QVector<int> refs;
    for (int i = 0; i < 4; ++i) {
        lua_newtable(L);
        refs << luaL_ref(L, LUA_REGISTRYINDEX);
    }
    std::sort(refs.begin(), refs.end());
    QVERIFY(std::adjacent_find(refs.begin(), refs.end()) == refs.end());
    // Released again so the registry is left as it was found.
    for (int r : refs)
        luaL_unref(L, LUA_REGISTRYINDEX, r);
}

void TestLuaHost::errorValues_data()
{
    // 'pattern' is matched against the error text after the "Error in raiser: " prefix. Non-string
    // values are turned into text; a __tostring that itself fails yields a fixed fallback.
    QTest::addColumn<QByteArray>("raise");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("string") << QByteArray("error('plain', 0)") << QStringLiteral("^plain$");
    QTest::newRow("number") << QByteArray("error(42)") << QStringLiteral("^42$");
    QTest::newRow("table") << QByteArray("error({})") << QStringLiteral("^table: 0x[0-9a-f]+$");
    QTest::newRow("nil") << QByteArray("error(nil)") << QStringLiteral("^nil$");
    QTest::newRow("__tostring") << QByteArray("error(setmetatable({}, {__tostring = function() return 'mine' end}))")
                                << QStringLiteral("^mine$");
    QTest::newRow("failing __tostring")
        << QByteArray("error(setmetatable({}, {__tostring = function() error('again') end}))")
        << QStringLiteral("^\\(error value without text\\)$");
}

void TestLuaHost::errorValues()
{
    QFETCH(QByteArray, raise);
    QFETCH(QString, pattern);
    ScriptSlot* slot = loadSlot("raiser", "return {[0] = function() " + raise + " end}");
    QVERIFY(slot);
    StreamCapture err(2);
    QCOMPARE(luahost_step(0, 0), int(LuaHostOk));
    const QString text = QString::fromUtf8(err.take());
    QVERIFY2(text.startsWith(QStringLiteral("Error in raiser: ")) && text.endsWith('\n'), qPrintable(text));
    // 17 is the length of "Error in raiser: ", and chopped(1) drops the trailing newline.
    const QString value = text.mid(17).chopped(1);
    QVERIFY2(QRegularExpression(pattern).match(value).hasMatch(), qPrintable(value));
    QCOMPARE(int(slot->state), int(ScriptSlot::Stopped));
    // An empty stack shows that the error value and any text made from it were popped, whichever
    // row ran.
    QCOMPARE(lua_gettop(state()), 0);
}

void TestLuaHost::runawayScriptIsKilled()
{
    // Each hook count is 200 instructions; past 100 in the pass a failure
    // counts as the script having been killed.
    ScriptSlot* slow = loadSlot("slow", "return {[0] = function() local x = 0 for i = 1, 100000 do x = x + i end error('late') end}");
    ScriptSlot* quick = loadSlot("quick", "return {[0] = function() local x = 0 for i = 1, 10 do x = x + i end end}");
    QVERIFY(slow && quick);
    StreamCapture err(2);
    QCOMPARE(luahost_step(0, 0), int(LuaHostOk));
    QCOMPARE(err.take(), QByteArray("Error in slow: Script killed\n"));
    QCOMPARE(int(slow->state), int(ScriptSlot::Killed));
    QCOMPARE(slow->callbacks[0], LuaHostNoRef);
    // The count is the pass's, not the slot's: the quick one after it sees
    // the whole pass (capped at 101).
    QCOMPARE(int(quick->highestPassCount), 101);
    QCOMPARE(int(quick->state), int(ScriptSlot::Active));

    // A quick failure in a fresh pass is an ordinary error.
    ScriptSlot* failing = loadSlot("failing", "return {[0] = function() error('soon', 0) end}");
    QVERIFY(failing);
    StreamCapture err2(2);
    luahost_step(0, 0);
    QCOMPARE(err2.take(), QByteArray("Error in failing: soon\n"));
    QCOMPARE(int(failing->state), int(ScriptSlot::Stopped));
}

void TestLuaHost::nestedPassKeepsOuterCount()
{
    // Runs callback 2 in a pass of its own from inside the outer callback and hands the step's
    // status back to Lua. innerHighest records the inner slot's count; index 1 is "inner", the
    // second slot loaded.
    lua_register(state(), "nested", [](lua_State* L) -> int {
        lua_pushinteger(L, luahost_step(2, 0));
        innerHighest = luahost_slots()[1].highestPassCount;
        return 1;
    });
    // The outer callback runs past 100 counts, starts an inner pass, does a
    // little more and fails: only if its count survived the inner pass is
    // it killed.
    ScriptSlot* outer = loadSlot("outer", "local function busy(n) local x = 0 for i = 1, n do x = x + i end end\n"
                                          "return {[1] = function() busy(100000) inner = nested() busy(5000) error('x') end}");
    ScriptSlot* inner = loadSlot("inner", "return {[2] = function() innerRuns = (innerRuns or 0) + 1 end}");
    QVERIFY(outer && inner);
    // Step (0, 0) comes first, since laterCallbacksWaitForFirstPass shows callback 1 does not run
    // before callback 0 has had a pass.
    QCOMPARE(luahost_step(0, 0), int(LuaHostOk));
    innerHighest = -1;
    StreamCapture err(2);
    QCOMPARE(luahost_step(1, 0), int(LuaHostOk));
    QCOMPARE(err.take(), QByteArray("Error in outer: Script killed\n"));
    QCOMPARE(globalInt("innerRuns"), lua_Integer(1));
    // nested returned LuaHostOk, so the inner step itself succeeded although the outer callback
    // was then killed.
    QCOMPARE(globalInt("inner"), lua_Integer(LuaHostOk));
    // The inner pass counted from zero.
    QVERIFY2(innerHighest >= 0 && innerHighest < 10, qPrintable(QString::number(innerHighest)));
    QCOMPARE(int(outer->state), int(ScriptSlot::Killed));
}

void TestLuaHost::dirListsLikeOsStat()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder "sub" and three files make six entries once "." and ".." are added.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QVector<QPair<QString, int>> files{{QStringLiteral("empty.bin"), 0},
                                              {QStringLiteral("data.txt"), 1234},
                                              {QStringLiteral("žluť.lua"), 77}};
    for (const auto& f : files) {
        QFile file(dir.filePath(f.first));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(f.second, 'z'));
    }

    // Python's os.listdir plus "." and "..", with os.stat sizes, gives the expected listing. "p or
    // '.'" treats an empty path as the current folder, like the Lua side. The output is written as
    // UTF-8 bytes so the non-ASCII name survives.
    const auto oracle = [](const QString& path) {
        QProcess py;
        py.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import os, stat, sys\n"
                                 "p = sys.argv[1]\n"
                                 "for n in ['.', '..'] + os.listdir(p or '.'):\n"
                                 "    s = os.stat(os.path.join(p or '.', n))\n"
                                 "    k = 'folder' if stat.S_ISDIR(s.st_mode) else 'file'\n"
                                 "    sys.stdout.buffer.write(('%s\\t%s\\t%d\\n' % (n, k, s.st_size)).encode())\n"),
                  path});
        py.waitForFinished();
        QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        lines.sort();
        return lines;
    };
    // The path goes into a Lua string literal unescaped, so it must hold no quote or backslash.
    // Each dir step yields name, kind and size, joined here by tabs like the oracle's lines.
    const auto listed = [](const QByteArray& path) {
        const QString out = run("local t = {} for n, k, s in dir('" + path + "') do t[#t + 1] = n .. '\\t' .. k .. '\\t' .. s end "
                                "return table.concat(t, '\\n')");
        QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        lines.sort();
        return lines;
    };

    const QStringList expected = oracle(dir.path());
    QCOMPARE(expected.size(), 6);
    QVERIFY(expected.contains(QStringLiteral("data.txt\tfile\t1234")));
    QCOMPARE(listed(dir.path().toUtf8()), expected);

    // An empty path is the current folder.
    const QString previous = QDir::currentPath();
    // The current folder is switched and restored before any comparison, so a failing QCOMPARE
    // cannot return with it still changed.
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("sub"))));
    const QStringList here = listed("");
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(here, oracle(dir.filePath(QStringLiteral("sub"))));
    // Only "." and "..", as sub is empty.
    QCOMPARE(here.size(), 2);
}

void TestLuaHost::dirArguments()
{
    // No argument and two arguments both raise the same message.
    QCOMPARE(run("local ok, e = pcall(dir) return e"), QStringLiteral("Arguments do not match"));
    QCOMPARE(run("local ok, e = pcall(dir, '.', '.') return e"), QStringLiteral("Arguments do not match"));
    // A missing folder makes dir return no values at all, neither an iterator nor an error.
    QCOMPARE(run("return select('#', dir('/no/such/folder/here'))"), QStringLiteral("0"));
    // A lister dropped before its end closes its folder when collected.
    QCOMPARE(run("for i = 1, 2000 do local it = dir('.') it() end collectgarbage() return 'ok'"), QStringLiteral("ok"));
    // The lister's metatable is stored in the registry under LuaDir and carries a __gc.
    QCOMPARE(run("return type(debug.getregistry().LuaDir.__gc)"), QStringLiteral("function"));
}

void TestLuaHost::preloads()
{
    // The math library is not a global, yet require still finds it.
    QCOMPARE(run("return math"), QStringLiteral("nil"));
    QCOMPARE(run("return require('math').floor(2.5)"), QStringLiteral("2"));
    QCOMPARE(run("return require('mime').b64('foobar')"), QStringLiteral("Zm9vYmFy"));
    QCOMPARE(run("return (require('mime').unb64('Zm9vYg=='))"), QStringLiteral("foob"));
    QCOMPARE(run("local s = require('socket') return type(s.tcp) .. ' ' .. type(s.connect4)"),
             QStringLiteral("function function"));
    QCOMPARE(run("return require('socket.url').escape('a b')"), QStringLiteral("a%20b"));
    // cjson is neither preloaded nor already loaded.
    QCOMPARE(run("return package.preload.cjson == nil and package.loaded.cjson == nil"), QStringLiteral("true"));
    // MobDebug is built in exactly when the build machine's Lua path had it.
    QCOMPARE(run("return package.preload.mobdebug ~= nil"),
             ORV_LUA_MOBDEBUG ? QStringLiteral("true") : QStringLiteral("false"));
    if (ORV_LUA_MOBDEBUG)
        QCOMPARE(run("return type(require('mobdebug'))"), QStringLiteral("table"));
    for (const char* m : {"socket.core", "mime.core", "socket", "socket.ftp", "socket.http", "socket.headers",
                          "socket.smtp", "socket.tp", "socket.url", "socket.mbox", "mime", "ltn12"})
        QCOMPARE(run(QByteArray("return type(package.preload['") + m + "'])"), QStringLiteral("function"));
    // Every global the host opens, and no other library.
    QCOMPARE(run("local t = {} for _, n in ipairs({'package', 'table', 'io', 'string', 'utf8', 'debug', "
                 "'coroutine', 'os', 'dir', 'print'}) do t[#t + 1] = type(_G[n]) end return table.concat(t, ' ')"),
             QStringLiteral("table table table table table table table table function function"));
}

void TestLuaHost::httpThroughLuaSocket()
{
    // The Lua call blocks this thread, so the server runs in another.
    QThread serverThread;
    QObject anchor;  // destroyed first, after its thread stopped
    anchor.moveToThread(&serverThread);
    serverThread.start();
    HttpTestServer* server = nullptr;
    // BlockingQueuedConnection runs the lambda on the server thread and waits for it. 'server' is
    // therefore set, and created with that thread's affinity, before the test reads it.
    QMetaObject::invokeMethod(&anchor, [&server] {
        server = new HttpTestServer;
        HttpTestServer::Route r;
        r.body = "served to Lua";
        server->route("/hello", r);
    }, Qt::BlockingQueuedConnection);
    QVERIFY(server && server->isListening());
    const QByteArray url = server->url(QStringLiteral("/hello")).toString().toUtf8();

    // http.TIMEOUT of 10 seconds makes a stalled request fail instead of blocking the test for
    // good.
    const QString answer = run("local http = require('socket.http') http.TIMEOUT = 10\n"
                               "local body, code = http.request('" + url + "')\n"
                               "return tostring(code) .. ' ' .. tostring(body)");
    QList<HttpTestServer::Request> requests;
    // The requests are read and the server deleted on its own thread before that thread stops. The
    // checks come afterwards, so a failing QCOMPARE cannot return early with the thread still
    // running.
    QMetaObject::invokeMethod(&anchor, [&] {
        requests = server->requests();
        delete server;
    }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();

    QCOMPARE(answer, QStringLiteral("200 served to Lua"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].path, QByteArray("/hello"));
}

void TestLuaHost::gcReport()
{
    // Only entries starting "GC Use: " count; other log texts are ignored.
    const auto reports = [this] {
        QStringList out;
        for (const QString& t : m_sink->texts())
            if (t.startsWith(QStringLiteral("GC Use: ")))
                out << t;
        return out;
    };
    // The sink keeps texts from earlier tests, so reports are counted relative to this starting
    // figure.
    const int before = reports().size();
    luahost_collect();  // switched off: nothing
    QVERIFY(!luahost_gc_report());

    luahost_set_gc_report(true);
    QVERIFY(luahost_gc_report());
    StreamCapture out(1);
    luahost_collect();
    const int use = luahost_memory_use();
    QVERIFY(use > 1000);
    luahost_collect();  // unchanged: no second report
    // Exactly one line on stdout, showing the second collect printed nothing.
    QCOMPARE(out.take(), QByteArray("GC Use: " + QByteArray::number(use) + "B\n"));
    QTRY_COMPARE_WITH_TIMEOUT(reports().size(), before + 1, kEventuallyMs);
    QCOMPARE(reports().last(), QStringLiteral("GC Use: %1B\n").arg(use));

    // A 100000-byte string kept in a global raises the use past the first figure, so the next
    // collect reports again.
    QCOMPARE(run("kept = string.rep('k', 100000) return 1"), QStringLiteral("1"));
    luahost_collect();
    QVERIFY(luahost_memory_use() > use + 100000);
    QTRY_COMPARE_WITH_TIMEOUT(reports().size(), before + 2, kEventuallyMs);
    QCOMPARE(reports().last(), QStringLiteral("GC Use: %1B\n").arg(luahost_memory_use()));
}

void TestLuaHost::initCloseCycles()
{
    // Static so the captureless lambda passed to lua_register can reach it.
    static int closing = 0;
    closing = 0;
    for (int cycle = 0; cycle < 20; ++cycle) {
        // Cycle 0 uses the state opened by init.
        if (cycle > 0)
            luahost_init(nullptr);  // keeps the log target
        QVERIFY(state());
        lua_register(state(), "closing", [](lua_State*) -> int {
            ++closing;
            return 0;
        });
        for (int s = 0; s < 3; ++s)
            QVERIFY(loadSlot("cycle", "local big = string.rep('x', 10000)\n"
                                      "return {[0] = function() t = {big, dir('.')} end, [2] = function() closing() end}"));
        QCOMPARE(luahost_step(0, cycle), int(LuaHostOk));
        // An entry appended just before close must also be gone afterwards.
        luahost_entries().append(ScriptRef());
        luahost_close();
        QVERIFY(!state());
        QCOMPARE(luahost_slots().count(), 0);
        QCOMPARE(luahost_entries().count(), 0);
        // Capacity reads 10 after every close.
        QCOMPARE(luahost_slots().capacity(), 10);
        // With no state, a step reports LuaHostUnavailable.
        QCOMPARE(luahost_step(0, 0), int(LuaHostUnavailable));
    }
    QCOMPARE(closing, 20 * 3);  // callback 2 of every slot runs on close
}

// Each case applies one ScriptRecord function to a starting record and compares all five fields.
// The failure message prints the fields, with flags in hex.
void TestLuaHost::smallRecord()
{
    struct Case {
        const char* name;
        ScriptRecord start;
        std::function<void(ScriptRecord&)> apply;
        ScriptRecord expected;
    };
    // dirty and clean differ only in flags, which shows which flag bits a function carries over.
    // For example, scriptRecordReset turns flags 0x00 into 0x10 and 0xFF into 0x58, which is 0x10
    // plus 0x08 and 0x40 kept.
    const ScriptRecord dirty{7, 9, 0xFF, 11, 13};
    const ScriptRecord clean{7, 9, 0x00, 11, 13};
    const QVector<Case> cases{
        {"two flags", dirty, [](ScriptRecord& r) { scriptRecordInit(r, true, false); }, {0, 255, 0x18, 4000, 255}},
        {"two flags b", dirty, [](ScriptRecord& r) { scriptRecordInit(r, false, true); }, {0, 255, 0x50, 4000, 255}},
        {"plain keeps 3 and 6", dirty, scriptRecordReset, {0, 255, 0x58, 4000, 255}},
        {"plain", clean, scriptRecordReset, {0, 255, 0x10, 4000, 255}},
        {"full, last bit 7", clean,
         [](ScriptRecord& r) { scriptRecordInitFull(r, 500, 0x81, true, true, true, false, 300, false); },
         {500, 255, 0x11, 300, 0x81}},
        {"full, b needs bit 3", {0, 9, 0x08, 0, 0},
         [](ScriptRecord& r) { scriptRecordInitFull(r, 500, 0x81, false, true, false, true, 300, true); },
         {500, 255, 0x2E, 300, 0x81}},
        {"full, forced on", {0, 9, 0xC0, 0, 0},
         [](ScriptRecord& r) { scriptRecordInitFull(r, 5, 0x01, false, false, false, false, 300, false); },
         {5, 9, 0xC4, 0, 0x01}},
        {"update", {1, 2, 0x0C, 3, 4}, [](ScriptRecord& r) { scriptRecordUpdate(r, 6, 7); }, {7, 6, 0x0A, 0, 255}},
        {"update needs bit 3", {1, 2, 0x04, 3, 4}, [](ScriptRecord& r) { scriptRecordUpdate(r, 6, 7); },
         {1, 2, 0x04, 3, 4}},
        {"set", {1, 2, 0xFF, 3, 4}, [](ScriptRecord& r) { scriptRecordSet(r, 6, 7, 8); }, {7, 6, 0xFD, 8, 255}},
        {"mark", {1, 2, 0x00, 3, 4}, [](ScriptRecord& r) { scriptRecordMark(r, 6, 7, 8); }, {8, 255, 0x04, 7, 6}},
    };
    // Each case works on a fresh copy, so no case sees another's result.
    for (const Case& c : cases) {
        ScriptRecord r = c.start;
        c.apply(r);
        QVERIFY2(r.value == c.expected.value && r.byte == c.expected.byte && r.flags == c.expected.flags
                     && r.value2 == c.expected.value2 && r.last == c.expected.last,
                 qPrintable(QStringLiteral("%1: %2 %3 %4 %5 %6").arg(QString::fromLatin1(c.name))
                                .arg(r.value).arg(r.byte).arg(r.flags, 2, 16).arg(r.value2).arg(r.last)));
    }
    QCOMPARE(scriptRecordNone(), 0);

    // The flag follows set and clear: 1 after set, 0 after clear.
    luahost_flag_set();
    QCOMPARE(int(luahost_flag()), 1);
    luahost_flag_clear();
    QCOMPARE(int(luahost_flag()), 0);
}

QTEST_GUILESS_MAIN(TestLuaHost)
#include "tst_luahost.moc"
