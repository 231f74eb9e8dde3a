// Writes one result line into its working directory, as the programs do, and
// prints the path and the reason of a failure: the fault tests run it where
// the test itself cannot go, without root's privileges.
#include "result_file.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return 2;
    const rcx::ResultWrite write = rcx::writeResultLine(arguments.at(1), rcx::ResultPlace::WorkingDirectory);
    QTextStream(stdout) << write.path << '\n' << write.reason << '\n';
    return write.ok ? 0 : 1;
}
