/*
 * Finds a program's web engine processes by reading /proc. Each numeric entry there is a process,
 * and its parent comes from its stat file. Ancestry is followed upward until it meets the program
 * or drops to pid 1 or 0. Renderers are the descendants whose parent's command line carries
 * --type=zygote.
 */
#include "e2e/support/engine_processes.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace {

QList<qint64> allProcesses() {
    QList<qint64> all;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 id = entry.toLongLong(&number);
        if (number)
            all.append(id);
    }
    return all;
}

bool descends(qint64 process, qint64 program) {
    // The walk ends at pid 1 or at 0, which parentOf returns for a process that has gone, so a
    // vanished parent breaks the chain instead of looping.
    for (qint64 up = parentOf(process); up > 1; up = parentOf(up))
        if (up == program)
            return true;
    return false;
}

} // namespace

qint64 parentOf(qint64 process) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // "pid (name) state ppid ...": the name may hold blanks, so read after its closing bracket.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

QByteArray commandLineOf(qint64 process) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(process));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<qint64> renderersOf(qint64 program) {
    QList<qint64> renderers;
    for (const qint64 process : allProcesses()) {
        const qint64 parent = parentOf(process);
        if (parent > 1 && commandLineOf(parent).contains("--type=zygote") &&
            descends(process, program))
            renderers.append(process);
    }
    return renderers;
}

QList<qint64> descendantsOf(qint64 program) {
    QList<qint64> found;
    for (const qint64 process : allProcesses())
        if (descends(process, program))
            found.append(process);
    return found;
}
