// Arbitrary bytes read as a page-shape device configuration file by a
// unit's model: a file that fails changes nothing; one that passes only
// changes registers it announces.
#include "DeviceModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QString snapshot(const DeviceModel &model)
{
    QString s;
    for (const DevParam &p : model.params())
        s += QStringLiteral("%1=%2/%3 ").arg(p.address).arg(p.value).arg(p.flags);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    static DeviceModel model;
    static const bool matched = [] {
        Device d;
        qstrncpy(d.name, "Kor6", sizeof d.name);
        d.versionHW = 0xEA89;
        d.protocol = 1;
        d.versionH = 1;
        d.versionL = 2;
        return model.setDevice(d);
    }();
    if (!matched)
        abort();
    const QString path = dir.filePath(QStringLiteral("in.jsn"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    f.close();

    const QString before = snapshot(model);
    int announced = 0;
    const auto connection = QObject::connect(&model, &DeviceModel::paramsChanged,
                                             [&](const DevParamVector &params) { announced += params.size(); });
    const bool ok = model.importSetting(path);
    QObject::disconnect(connection);
    if (!ok && snapshot(model) != before)
        abort();
    if (ok && announced == 0 && snapshot(model) != before)
        abort();
    return 0;
}
