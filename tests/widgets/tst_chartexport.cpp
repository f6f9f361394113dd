// Saving the chart as a PNG image: the files read back by python3 with
// Pillow (size, background, where the axis and the plot sit, no cursor),
// the overwrite question, the remembered path and size, the opened URL and
// a file that cannot be written.
#include "ChartFixture.h"
#include "TestDataHome.h"
#include "Config.h"
#include "ExternalTool.h"
#include "FakePrompts.h"
#include "FileSizeLimit.h"
#include "OpenedUrls.h"
#include "Screenshots.h"
#include "WidgetGraphExport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {

// Pillow's view of a PNG: "W H", the colour range of the whole image, the
// first and last x of the longest dark run along row H - 25 (a 1 px line
// there is spread over it and the row above), the first and last x
// of the longest red run along the row where column W - 20 is red, and the
// most cursor-grey pixels in any one column.
const char *const pillowScript = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
W, H = im.size
px = im.load()
dark = lambda c: max(c) < 170 and max(c) - min(c) < 40
red = lambda c: c[0] - c[1] > 60 and c[0] - c[2] > 60
grey = lambda c: max(c) - min(c) <= 6 and 150 <= c[0] <= 215
def longest(ys, match):
    best, start = (-1, -1), -1
    for x in range(W + 1):
        if x < W and any(match(px[x, y]) for y in ys):
            if start < 0: start = x
        elif start >= 0:
            if x - start > best[1] - best[0]: best = (start, x - 1)
            start = -1
    return best
axis = longest([H - 26, H - 25], dark)
rows = [y for y in range(H) if red(px[W - 20, y])]
curve = longest([rows[len(rows) // 2]], red) if rows else (-1, -1)
cursor = max(sum(1 for y in range(H) if grey(px[x, y])) for x in range(0, W, 1)) if W <= 2000 else -1
print(W, H, str(im.getextrema()).replace(' ', ''), axis[0], axis[1], curve[0], curve[1], cursor)
)";

// Uses /usr/bin/python3 when that file exists and otherwise leaves the lookup of python3 to the
// search path, so the same script runs on machines with either layout.
QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// The script receives the PNG path as sys.argv[1] and prints eight space-separated fields: width,
// height, extrema, axis start and end, curve start and end, and the cursor count. The extrema have
// their spaces removed so they stay a single field. A field that is missing reads as an empty
// string through value(), which toInt turns into 0, so the checks fail instead of indexing past
// the list.
QStringList pillow(const QString &path)
{
    return QString::fromUtf8(runTool(python(), {QStringLiteral("-c"), QString::fromLatin1(pillowScript), path}))
        .simplified()
        .split(QLatin1Char(' '));
}

// Samples are taken from from to to inclusive, one every step. For example, 0, 30000, 500 gives 61
// pairs from t = 0 to t = 30000, all with the same value.
QVector<QPair<qint32, qint32>> constant(qint32 value, qint32 from, qint32 to, qint32 step)
{
    QVector<QPair<qint32, qint32>> s;
    for (qint32 t = from; t <= to; t += step)
        s.append({t, value});
    return s;
}

// A chart of two curves, red at half height and blue lower, the cursor set.
void twoCurves(ChartFixture &f)
{
    f.variable(1, 1, QStringLiteral("Level"), QStringLiteral("%"), constant(50, 0, 30000, 500));
    f.variable(1, 2, QStringLiteral("Other"), QStringLiteral("x"), constant(3, 0, 30000, 500));
    f.announce();
    f.add(1, 1);
    f.add(1, 2);
    // The properties are copied out, changed and written back through updateProperties. The red
    // colour is what the script's red test and its column W - 20 probe look for.
    TelemetryProperties p = f.chart->curves().at(0);
    p.color = Qt::red;
    f.chart->updateProperties(p);
    p = f.chart->curves().at(1);
    p.color = Qt::blue;
    // With a fixed range of 0 to 10, the constant 3 is drawn at three tenths of the plot height,
    // below the red curve.
    p.autoRange = false;
    p.min = 0;
    p.max = 10;
    f.chart->updateProperties(p);
    // The view spans exactly the sampled range, so the red curve runs to the right edge. The
    // curve-end check, at width - 2 or more, depends on this.
    f.chart->setView(0, 30000);
    // Places the cursor at the middle of the view. The cursor check in the script then needs to
    // see no grey column in an export, and to see one on the screen image in
    // theCursorCheckSeesACursor.
    f.chart->externalTimestampMoved(15000, true);
}

// Runs the dialog's OK on the path with the size chosen; whether it closed.
bool exportTo(ChartFixture &f, const QString &path, int sizeIndex)
{
    // The dialog has no parent. The QPointer reports whether it has been destroyed after it is
    // accepted.
    auto *dialog = new WidgetGraphExport(f.chart.get(), nullptr);
    QPointer<WidgetGraphExport> alive(dialog);
    QSignalSpy accepted(dialog, &QDialog::accepted);
    dialog->selectFile(path);
    dialog->sizeBox()->setCurrentIndex(sizeIndex);
    dialog->accept();
    // Acceptance is judged only by the accepted signal. A dialog that refused is deleted here by
    // the test.
    const bool closed = !accepted.isEmpty();
    if (!closed)
        delete dialog;
    // Flushes deferred deletions, so a dialog that scheduled its own deletion is gone before alive
    // is read. Success therefore needs the dialog to be both accepted and destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed && !alive;
}

} // namespace

class TestChartExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Holds every exported PNG and screen image of the run. fullDiskIsReported uses its own
    // directory so it can list that directory.
    QTemporaryDir m_out;

private slots:
    void initTestCase()
    {
        QVERIFY(useTestDataHome(m_home));
        QVERIFY(m_out.isValid());
        // The Config singleton is created only after useTestDataHome has run on m_home, and it
        // lives until cleanupTestCase deletes it. Every test shares its stored export path and
        // size.
        Config::instance();
    }

    void cleanupTestCase() { delete Config::instance(); }

    void imagesAsPillowReadsThem_data()
    {
        QTest::addColumn<int>("sizeIndex");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Index 0 is the first entry of the size list and index 12 is the last of its 13 entries.
        QTest::newRow("640x480") << 0 << 640 << 480;
        QTest::newRow("8K") << 12 << 7680 << 4320;
    }

    void imagesAsPillowReadsThem()
    {
        QFETCH(int, sizeIndex);
        QFETCH(int, width);
        QFETCH(int, height);
        ChartFixture f;
        OpenedUrls opened;
        twoCurves(f);
        f.chart->applyTheme(WidgetGraph::Black);
        const QString path = m_out.filePath(QStringLiteral("chart-%1.png").arg(sizeIndex));
        QVERIFY(exportTo(f, path, sizeIndex));
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(path)});

        // White, black text and axis from 85 + 50 n, the plot from 90 + 50 n
        // to the right edge; no trace of the cursor.
        const QStringList seen = pillow(path);
        QCOMPARE(seen.mid(0, 2), (QStringList{QString::number(width), QString::number(height)}));
        // The red channel spanning 0 to 255 shows black text on a white background.
        QVERIFY2(seen.value(2).startsWith(QLatin1String("((0,255),")), qPrintable(seen.join(' ')));
        // (its first pixels lie under the last strip's bottom scale tick)
        QVERIFY2(seen.value(3).toInt() >= 184 && seen.value(3).toInt() <= 190, qPrintable(seen.join(' ')));
        QVERIFY2(seen.value(4).toInt() >= width - 2, qPrintable(seen.join(' ')));
        QVERIFY2(std::abs(seen.value(5).toInt() - 190) <= 1, qPrintable(seen.join(' ')));
        QVERIFY2(seen.value(6).toInt() >= width - 2, qPrintable(seen.join(' ')));
        // For widths over 2000 the script skips the per-column scan and prints -1, so the cursor
        // check only applies to the 640×480 row.
        if (width <= 2000)
            QVERIFY2(seen.value(7).toInt() < 20, qPrintable(seen.join(' ')));

        // The screen keeps its theme.
        QCOMPARE(f.chart->theme(), int(WidgetGraph::Black));
        QCOMPARE(f.chart->backgroundColor(), QColor(Qt::black));
        QCOMPARE(QColor(f.image(100, 100).pixel(99, 0)), QColor(Qt::black));
    }

    // Without this test, a cursor count under 20 could pass merely because the metric never finds
    // anything. A white-themed screen image with the cursor set must show over 100 grey pixels in
    // one column.
    void theCursorCheckSeesACursor()
    {
        // The same reading of the screen's drawing finds the cursor line.
        ChartFixture f;
        twoCurves(f);
        f.chart->applyTheme(WidgetGraph::White);
        const QString path = m_out.filePath(QStringLiteral("screen.png"));
        QVERIFY(f.image(640, 480).save(path));
        saveScreenshot(f.image(640, 480), QStringLiteral("chart-export-screen"));
        // The second pillow call runs only to build the failure message.
        QVERIFY2(pillow(path).value(7).toInt() > 100, qPrintable(pillow(path).join(' ')));
    }

    void noCurvesGiveAWhiteImage()
    {
        ChartFixture f;
        OpenedUrls opened;
        f.chart->applyTheme(WidgetGraph::Gray);
        const QString path = m_out.filePath(QStringLiteral("empty.png"));
        // Index 1 gives 800×600. Extrema of 255 in all three channels mean every pixel is pure
        // white, even with the Gray theme.
        QVERIFY(exportTo(f, path, 1));
        const QStringList seen = pillow(path);
        QCOMPARE(seen.mid(0, 3), (QStringList{"800", "600", "((255,255),(255,255),(255,255))"}));
    }

    void existingFileIsAskedAbout()
    {
        ChartFixture f;
        twoCurves(f);
        FakePrompts prompts;
        OpenedUrls opened;
        const QString path = m_out.filePath(QStringLiteral("existing.png"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        // The stored values are preset to something else, so the following checks show that the
        // path and size chosen in the dialog are saved even when the overwrite is declined.
        Config::instance()->setBitmapExport(QStringLiteral("/elsewhere"), 5);

        prompts.buttonAnswers.enqueue(QMessageBox::No);
        // Answering No keeps the dialog open, leaves the "old" bytes untouched and opens no URL,
        // while index 2 is still stored.
        QVERIFY(!exportTo(f, path, 2));
        QCOMPARE(prompts.calls.size(), 1);
        QCOMPARE(prompts.calls[0].title, QStringLiteral("File exists"));
        QCOMPARE(prompts.calls[0].text, QStringLiteral("File exists. Overwrite?"));
        QCOMPARE(prompts.calls[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
        file.close();
        QVERIFY(opened.urls.isEmpty());
        QCOMPARE(Config::instance()->bitmapExportPath, path);
        QCOMPARE(Config::instance()->bitmapExportDim, 2);

        prompts.buttonAnswers.enqueue(QMessageBox::Yes);
        // After Yes, the file is replaced by a 1024×768 image and one URL is opened.
        QVERIFY(exportTo(f, path, 3));
        QCOMPARE(pillow(path).mid(0, 2), (QStringList{"1024", "768"}));
        QCOMPARE(opened.urls.size(), 1);
        QCOMPARE(Config::instance()->bitmapExportDim, 3);
    }

    void storedSizeOutsideTheListChoosesNothing()
    {
        ChartFixture f;
        OpenedUrls opened;
        // Here 13 is one past the last of the 13 entries and -1 is below the first. Either value
        // leaves the combo with nothing selected, and accepting then writes nothing, keeps the
        // stored value and opens nothing.
        for (int stored : {13, -1}) {
            Config::instance()->setBitmapExport(m_out.path(), stored);
            auto *dialog = new WidgetGraphExport(f.chart.get(), nullptr);
            QCOMPARE(dialog->sizeBox()->currentIndex(), -1);
            QCOMPARE(dialog->sizeBox()->count(), 13);
            const QString path = m_out.filePath(QStringLiteral("nothing.png"));
            dialog->selectFile(path);
            QSignalSpy accepted(dialog, &QDialog::accepted);
            dialog->accept();
            QVERIFY(accepted.isEmpty());
            QVERIFY(!QFile::exists(path));
            QCOMPARE(Config::instance()->bitmapExportDim, stored);
            QVERIFY(opened.urls.isEmpty());
            delete dialog;
        }
    }

    void openedUrlIsTheFilesOwn_data()
    {
        QTest::addColumn<QString>("name");
        // Blanks, #, %, ? and non-ASCII letters would change meaning if a path were put into a URL
        // as plain text. The opened URL must come from QUrl::fromLocalFile and convert back to the
        // exact path.
        QTest::newRow("blanks") << QStringLiteral("my chart 1.png");
        QTest::newRow("hash") << QStringLiteral("run#2.png");
        QTest::newRow("percent") << QStringLiteral("100%20full %.png");
        QTest::newRow("question") << QStringLiteral("why?.png");
        QTest::newRow("Czech") << QStringLiteral("Přílet řídící jednotky.png");
    }

    void openedUrlIsTheFilesOwn()
    {
        QFETCH(QString, name);
        ChartFixture f;
        OpenedUrls opened;
        const QString path = m_out.filePath(name);
        QVERIFY(exportTo(f, path, 0));
        QVERIFY(QFile::exists(path));
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
        QCOMPARE(opened.urls[0].toLocalFile(), path);
    }

    void unwritablePathIsReported()
    {
        ChartFixture f;
        FakePrompts prompts;
        OpenedUrls opened;
        // The directory "<missing>" does not exist, so the write fails. Its angle brackets show
        // that the warning text contains the path HTML-escaped.
        const QString path = m_out.filePath(QStringLiteral("<missing>/chart.png"));
        QVERIFY(!exportTo(f, path, 0));
        QCOMPARE(prompts.calls.size(), 1);
        QCOMPARE(prompts.calls[0].icon, QMessageBox::Warning);
        QCOMPARE(prompts.calls[0].title, QStringLiteral("Export PNG image"));
        QCOMPARE(prompts.calls[0].text, QStringLiteral("Cannot write %1").arg(path.toHtmlEscaped()));
        QVERIFY(prompts.calls[0].text.contains(QLatin1String("&lt;missing&gt;")));
        QVERIFY(opened.urls.isEmpty());
    }

    // A disk that fills up before the last bytes: the export says so and
    // the earlier picture stays, with nothing of the new one beside it.
    void fullDiskIsReported()
    {
        ChartFixture f;
        twoCurves(f);
        FakePrompts prompts;
        OpenedUrls opened;
        QTemporaryDir dir;
        const QString whole = dir.filePath(QStringLiteral("whole.png"));
        QVERIFY(exportTo(f, whole, 0));
        const qint64 size = QFileInfo(whole).size();
        QVERIFY(QFile::remove(whole));
        const QString path = dir.filePath(QStringLiteral("chart.png"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        opened.urls.clear();
        prompts.buttonAnswers.enqueue(QMessageBox::Yes);
        {
            // The limit is set one byte short of that size, and only for this scope, so the write
            // fails near its end and later file reads are not limited.
            FileSizeLimit full(rlim_t(size - 1));
            QVERIFY(!exportTo(f, path, 0));
        }
        // The first prompt is the overwrite question answered Yes, and the second is the warning.
        QCOMPARE(prompts.calls.size(), 2);
        QCOMPARE(prompts.calls[1].icon, QMessageBox::Warning);
        QCOMPARE(prompts.calls[1].text, QStringLiteral("Cannot write %1").arg(path.toHtmlEscaped()));
        QVERIFY(opened.urls.isEmpty());
        // Hidden entries are listed too, so a leftover partial or temporary file beside chart.png
        // would fail the check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("chart.png")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
    }

    void headerButtonOpensTheDialog_data() { addPictureLanguageRows(); }

    void headerButtonOpensTheDialog()
    {
        QFETCH(QString, language);
        PictureLanguage words(language);
        ChartFixture f;
        // Stored index 8 must preselect the Full HD entry.
        Config::instance()->setBitmapExport(m_out.path(), 8);
        QString title, size, shot;
        QStringList labels;
        // The zero timer fires inside the modal dialog's event loop, which is started by
        // clickButton. There it records the title, the current size, the labels and a screenshot,
        // then rejects to end that loop. If no export dialog is active, the lambda does nothing
        // and the comparisons below fail on empty strings.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<WidgetGraphExport *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            size = dialog->sizeBox()->currentText();
            for (int i = 0; i < dialog->sizeBox()->count(); ++i)
                labels << dialog->sizeBox()->itemText(i);
            shot = saveScreenshot(dialog, QStringLiteral("chart-export-") + language);
            dialog->reject();
        });
        f.clickButton(1); // no curves: remove all, then export
        QCOMPARE(title, QCoreApplication::translate("WidgetGraphExport", "Export PNG image"));
        QCOMPARE(size, QStringLiteral("1920\u00D71080 (Full HD)"));
        QCOMPARE(labels.constFirst(), QStringLiteral("640\u00D7480"));
        QCOMPARE(labels.constLast(), QStringLiteral("7680x4320 (8K)"));
        QVERIFY(!shot.isEmpty());
        // For Czech, the title must differ from the English source text, so a missing translation
        // fails the test.
        if (language == QLatin1String("cs"))
            QVERIFY(title != QLatin1String("Export PNG image"));
    }
};

QTEST_MAIN(TestChartExport)
#include "tst_chartexport.moc"
