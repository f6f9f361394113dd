#include "ShellIcons.h"

namespace {

// No shell icons outside Windows.
class NoShellIcons : public ShellIconSource
{
public:
    QPixmap icon(const QString &, unsigned) override { return QPixmap(); }
};

ShellIconSource *g_override = nullptr;

} // namespace

ShellIconSource *shellIconSource()
{
    static NoShellIcons platformSource;
    return g_override ? g_override : &platformSource;
}

void setShellIconSource(ShellIconSource *source)
{
    g_override = source;
}
