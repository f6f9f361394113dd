/*
 * Exercises the Vector<T> container: growth in steps of eight up to an optional maximum, fixed
 * storage that never reallocates, a 65535-element ceiling, itemAt growing the vector with
 * default-constructed elements, and at() never reading outside the elements. Further tests cover
 * deep copies and moves, use through QVariant and QMetaType, sorting by a key function, and find,
 * which sorts once and then searches. Owned counts its live instances, and cleanup compares that
 * count with the baseline after every test, so leaks and double destruction in any of these paths
 * fail the test that caused them.
 */
#include <QtTest>

#include <string>

#include "Vector.h"

namespace {
// An element that owns heap memory and counts its live instances, so that
// double destruction or leaks show up both here and under the sanitizers.
struct Owned
{
    // Every constructor, moves included, increments live and the destructor decrements it, so live
    // equals the number of objects not yet destroyed.
    static int live;
    int key = 0;
    // The default text lets tests recognise default-constructed elements.
    std::string text = "initialised";
    Owned() { ++live; }
    Owned(int k, std::string t) : key(k), text(std::move(t)) { ++live; }
    Owned(const Owned &o) : key(o.key), text(o.text) { ++live; }
    Owned(Owned &&o) noexcept : key(o.key), text(std::move(o.text)) { ++live; }
    Owned &operator=(const Owned &) = default;
    Owned &operator=(Owned &&) = default;
    ~Owned() { --live; }
};
int Owned::live = 0;

// Key for Owned: sort() and find(key) without a key function order Owned by this value, as the
// sort and find tests check.
int vectorKey(const Owned &o) { return o.key; }

struct Plain
{
    int a = 0;
    // The nonzero default lets itemAtGrowsAndInitialises confirm that new elements are
    // default-constructed, not zero-filled.
    int timeout = 3000;
};

// Keys in iteration order, used to check sort results.
std::vector<int> keys(const Vector<Owned> &v)
{
    std::vector<int> out;
    for (const Owned &o : v)
        out.push_back(o.key);
    return out;
}
} // namespace

// Needed for QVariant::fromValue, value<> and qRegisterMetaType with Vector<Plain> in
// travelsAsMetaType.
Q_DECLARE_METATYPE(Vector<Plain>)

class TestVector : public QObject
{
    Q_OBJECT
    int baseline = 0;
private slots:
    void initTestCase()
    {
        // at() on an empty vector hands out one lasting element; count it in.
        Vector<Owned>().at(0);
        // The fallback element created above outlives the temporary vector, so the baseline
        // includes it.
        baseline = Owned::live;
    }
    // Runs after each test; every Owned made in the test must be gone by now.
    void cleanup() { QCOMPARE(Owned::live, baseline); }

    void appendGrowsByEight()
    {
        Vector<Owned> v;
        // The default capacity is 8, and the ninth append grows it to 16.
        QCOMPARE(v.capacity(), 8);
        for (int i = 0; i < 8; ++i)
            QVERIFY(v.append(Owned(i, "item " + std::to_string(i))));
        QCOMPARE(v.capacity(), 8);
        QVERIFY(v.append(Owned(8, "ninth")));
        QCOMPARE(v.capacity(), 16);
        QCOMPARE(v.count(), 9);
        QCOMPARE(v.at(3).text, std::string("item 3"));
        // The source may be one of the vector's own elements.
        for (int i = 9; i < 16; ++i)
            QVERIFY(v.append(Owned(i, "x")));
        // With 16 elements, capacity 16 is full, so this append reallocates to 24 while its
        // argument still refers into the old storage.
        QVERIFY(v.append(v.at(0)));
        QCOMPARE(v.at(16).text, std::string("item 0"));
        QCOMPARE(v.capacity(), 24);
    }

    void maximumCountAndFixedStorage()
    {
        // Capacity 8, maximum 10, not fixed: the ninth append grows only to 10 (16 capped), and
        // the eleventh is refused.
        Vector<Owned> v(8, 10, false);
        for (int i = 0; i < 8; ++i)
            QVERIFY(v.append(Owned(i, "a")));
        QVERIFY(v.append(Owned(8, "b")));
        QCOMPARE(v.capacity(), 10);
        QVERIFY(v.append(Owned(9, "c")));
        QVERIFY(!v.append(Owned(10, "d")));
        QCOMPARE(v.count(), 10);
        QCOMPARE(v.at(9).text, std::string("c"));

        // Fixed storage of 16: appends past 16 and itemAt(16) fail, resize is refused even when
        // shrinking, and the data pointer never changes.
        Vector<Plain> f(16, 16, true);
        for (int i = 0; i < 16; ++i)
            QVERIFY(f.append(Plain{i, 0}));
        const Plain *storage = f.data();
        QVERIFY(!f.append(Plain{99, 0}));
        QCOMPARE(f.count(), 16);
        QVERIFY(f.itemAt(16) == nullptr);
        QVERIFY(!f.resize(4));
        QCOMPARE(f.data(), storage);
        // Emptying keeps the fixed storage usable.
        f.clear();
        QCOMPARE(f.count(), 0);
        QCOMPARE(f.capacity(), 16);
        QCOMPARE(f.data(), storage);
        QVERIFY(f.append(Plain{1, 0}));
    }

    void limitOf65535Elements()
    {
        // 65535 is the ceiling: the 65536th append fails, and itemAt(65535) returns null.
        Vector<uint8_t> v;
        for (int i = 0; i < 65535; ++i)
            QVERIFY(v.append(uint8_t(i)));
        QVERIFY(!v.append(1));
        QCOMPARE(v.count(), 65535);
        QVERIFY(v.itemAt(65535) == nullptr);
        QVERIFY(v.itemAt(65534) != nullptr);
        Vector<uint8_t> w;
        // resize past the ceiling fails, while itemAt(65534) grows an empty vector to exactly
        // 65535 elements.
        QVERIFY(!w.resize(65536));
        QVERIFY(w.itemAt(65534) != nullptr);
        QCOMPARE(w.count(), 65535);
    }

    void itemAtGrowsAndInitialises()
    {
        // No initial storage and no maximum: itemAt(3) grows to count 4 and capacity exactly 4,
        // not a step of eight, with every element default-constructed.
        Vector<Plain> v(0, 0, false);
        Plain *p = v.itemAt(3);
        QVERIFY(p);
        QCOMPARE(v.count(), 4);
        QCOMPARE(v.capacity(), 4);
        for (const Plain &e : v) {
            QCOMPARE(e.a, 0);
            QCOMPARE(e.timeout, 3000);
        }
        p->a = 7;
        // A second itemAt on an existing slot neither resets it nor grows the count, and a
        // negative index gives null.
        QCOMPARE(v.itemAt(3)->a, 7);
        QCOMPARE(v.count(), 4);
        QVERIFY(v.itemAt(-1) == nullptr);

        // With a maximum of 5, itemAt(4) fills all five slots and itemAt(5) is refused.
        Vector<Owned> o(0, 5, false);
        QVERIFY(o.itemAt(4));
        QCOMPARE(o.at(2).text, std::string("initialised"));
        QVERIFY(o.itemAt(5) == nullptr);
        QCOMPARE(o.count(), 5);
    }

    void atNeverReadsOutsideElements()
    {
        Vector<Owned> empty;
        // An empty vector, with or without storage, answers at() with the lasting default element
        // for any index.
        QCOMPARE(empty.at(0).key, 0);
        QCOMPARE(empty.at(5).text, std::string("initialised"));
        Vector<Owned> none(0, 0, false);
        QCOMPARE(none.at(0).key, 0);

        Vector<Owned> v;
        v.append(Owned(42, "first"));
        v.append(Owned(43, "second"));
        // An index outside a non-empty vector returns element 0: at(2) and at(-1) both give key
        // 42.
        QCOMPARE(v.at(1).key, 43);
        QCOMPARE(v.at(2).key, 42);
        QCOMPARE(v.at(-1).key, 42);
    }

    void copiesAreDeepAndIndependent()
    {
        // The copy keeps capacity 16 and the sorted flag, gets its own storage, and survives
        // deleting the source.
        auto *source = new Vector<Owned>(16, 0, false);
        source->append(Owned(5, "five"));
        source->append(Owned(3, "three"));
        source->sort();
        Vector<Owned> copy(*source);
        QCOMPARE(copy.capacity(), 16);
        QCOMPARE(copy.count(), 2);
        QVERIFY(copy.isSorted());
        QVERIFY(copy.data() != source->data());
        delete source;
        QCOMPARE(copy.at(1).text, std::string("five"));

        Vector<Owned> assigned;
        assigned.append(Owned(1, "old"));
        // Assignment replaces the old element with deep copies, so changing copy afterwards leaves
        // assigned unchanged.
        assigned = copy;
        copy.itemAt(0)->text = "changed";
        QCOMPARE(assigned.at(0).text, std::string("three"));
        // The move leaves the source empty yet still usable for appends.
        Vector<Owned> moved(std::move(assigned));
        QCOMPARE(moved.count(), 2);
        QCOMPARE(assigned.count(), 0);
        QVERIFY(assigned.append(Owned(2, "after move")));

        Vector<Plain> fixed(16, 16, true);
        fixed.append(Plain{1, 2});
        // Copies keep the fixed flag, maximum and capacity.
        Vector<Plain> fixedCopy = fixed;
        QVERIFY(fixedCopy.isFixed());
        QCOMPARE(fixedCopy.maximumCount(), 16);
        QCOMPARE(fixedCopy.capacity(), 16);
    }

    void travelsAsMetaType()
    {
        // Registering under a name lets QMetaType::type find the id. create with a source pointer
        // copies v's one element, and destroy releases it, which cleanup would notice for
        // Owned-based types.
        qRegisterMetaType<Vector<Plain>>("Vector<Plain>");
        Vector<Plain> v(16, 16, true);
        v.append(Plain{9, 1});
        QVariant var = QVariant::fromValue(v);
        QVariant other = var;
        Vector<Plain> back = other.value<Vector<Plain>>();
        QCOMPARE(back.count(), 1);
        QCOMPARE(back.at(0).a, 9);
        const int id = QMetaType::type("Vector<Plain>");
        QVERIFY(id != QMetaType::UnknownType);
        void *made = QMetaType::create(id, &v);
        QCOMPARE(static_cast<Vector<Plain> *>(made)->count(), 1);
        QMetaType::destroy(id, made);
    }

    void sortIsShellSortKeepingEqualKeys()
    {
        Vector<Owned> v;
        v.append(Owned(5, "first five"));
        v.append(Owned(3, "three"));
        v.append(Owned(5, "second five"));
        v.append(Owned(1, "one"));
        v.sort();
        QCOMPARE(keys(v), (std::vector<int>{1, 3, 5, 5}));
        // With these keys, the two 5s keep their insertion order: "first five" ends at index 2.
        QCOMPARE(v.at(2).text, std::string("first five"));
        QVERIFY(v.isSorted());

        // Against std::sort on random keys, and the flag on a trivial vector.
        QRandomGenerator rng(7);
        Vector<int> r;
        std::vector<int> expected;
        for (int i = 0; i < 1000; ++i) {
            const int k = int(rng.bounded(100));
            r.append(k);
            expected.push_back(k);
        }
        std::sort(expected.begin(), expected.end());
        r.sort([](int k) { return k; });
        QVERIFY(std::equal(r.begin(), r.end(), expected.begin(), expected.end()));
        Vector<int> one;
        one.append(1);
        one.sort([](int k) { return k; });
        // Sorting a single element still sets the sorted flag.
        QVERIFY(one.isSorted());
    }

    void findSortsOnceThenSearches()
    {
        Vector<Owned> v;
        for (int k : {40, 10, 30, 20})
            v.append(Owned(k, std::to_string(k)));
        QVERIFY(!v.isSorted());
        // find on an unsorted vector sorts it first, leaving keys 10-40 in order. Misses below,
        // between and above the keys return null.
        Owned *hit = v.find(30);
        QVERIFY(hit);
        QCOMPARE(hit->text, std::string("30"));
        QVERIFY(v.isSorted());
        QCOMPARE(keys(v), (std::vector<int>{10, 20, 30, 40}));
        QVERIFY(v.find(25) == nullptr);
        QVERIFY(v.find(5) == nullptr);
        QVERIFY(v.find(45) == nullptr);
        // Appending clears the sorted flag, and the next find sorts again before searching.
        v.append(Owned(25, "25"));
        QVERIFY(!v.isSorted());
        QCOMPARE(v.find(25)->text, std::string("25"));
        QVERIFY(v.isSorted());
        for (int k : {10, 20, 25, 30, 40})
            QCOMPARE(v.find(k)->key, k);

        Vector<Owned> empty;
        QVERIFY(empty.find(1) == nullptr);
        // An empty vector reports not sorted and finds nothing.
        QVERIFY(!empty.isSorted());

        // A case-insensitive name lookup, as object members need.
        Vector<const char *> names;
        for (const char *n : {"Beta", "alpha", "GAMMA"})
            names.append(n);
        auto name = [](const char *n) { return QByteArray(n).toLower(); };
        // The searched value and the elements both pass through the key function, here
        // lower-casing, so "gamma" finds "GAMMA".
        const char **found = names.find(QByteArray("gamma"), name);
        QVERIFY(found);
        QCOMPARE(*found, "GAMMA");
    }

    void resizeRemoveAndClear()
    {
        Vector<Owned> v;
        // resize(12) on a default vector sets capacity to exactly 12 with default-constructed
        // elements. Shrinking to 2 destroys ten elements but keeps the capacity.
        QVERIFY(v.resize(12));
        QCOMPARE(v.capacity(), 12);
        QCOMPARE(v.at(11).text, std::string("initialised"));
        QVERIFY(v.resize(2));
        QCOMPARE(Owned::live, baseline + 2);
        QCOMPARE(v.capacity(), 12);

        Vector<Owned> capped(8, 10, false);
        // Resizing past the maximum of 10 fails; resizing to exactly 10 succeeds.
        QVERIFY(!capped.resize(11));
        QVERIFY(capped.resize(10));

        Vector<Owned> r;
        for (int k = 0; k < 4; ++k)
            r.append(Owned(k, std::to_string(k)));
        // Removing index 1 shifts the later elements down, leaving three, so index 3 is out of
        // range.
        QVERIFY(r.removeAt(1));
        QVERIFY(!r.removeAt(3));
        QCOMPARE(keys(r), (std::vector<int>{0, 2, 3}));
        // clear on a growable vector frees its storage (capacity 0), and the next append allocates
        // 8 again.
        r.clear();
        QCOMPARE(r.count(), 0);
        QCOMPARE(r.capacity(), 0);
        QVERIFY(r.append(Owned(1, "again")));
        QCOMPARE(r.capacity(), 8);
    }
};

QTEST_APPLESS_MAIN(TestVector)
#include "tst_vector.moc"
