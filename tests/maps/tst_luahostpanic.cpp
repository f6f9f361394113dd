// A Lua panic inside a host operation disables the host for the rest of
// the process, so it has a test program of its own.

#include "LuaHost.h"

#include "StreamCapture.h"

#include <QtTest>

#include <lua.hpp>

class TestLuaHostPanic : public QObject {
    Q_OBJECT
private slots:
    void failingFinalizerDisablesHost();
};

void TestLuaHostPanic::failingFinalizerDisablesHost()
{
    luahost_init(nullptr);
    lua_State* L = luahost_state();
    QVERIFY(L);
    QCOMPARE(luahost_step(0, 0), int(LuaHostOk));
    // An error in a finalizer during a collection outside any protected
    // call reaches the panic handler.
    QCOMPARE(luaL_dostring(L, "setmetatable({}, {__gc = function() error('finalizer failed', 0) end})"), LUA_OK);

    StreamCapture err(2);
    luahost_collect();
    QCOMPARE(err.take(), QByteArray("LUA: error in call(error in __gc metamethod (finalizer failed))\n"
                                     "Lua disabled!\n"));

    QVERIFY(luahost_disabled());
    QCOMPARE(luahost_step(0, 0), int(LuaHostUnavailable));
    // Disabled for good: a new init closes the old state and makes none.
    luahost_init(nullptr);
    QVERIFY(!luahost_state());
    QVERIFY(luahost_disabled());
    QCOMPARE(luahost_step(0, 0), int(LuaHostUnavailable));
    QCOMPARE(luahost_step(1, 0), int(LuaHostUnavailable));
    luahost_close();
}

QTEST_GUILESS_MAIN(TestLuaHostPanic)
#include "tst_luahostpanic.moc"
