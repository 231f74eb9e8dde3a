/*
 * Checks the message openFailureMessage builds for a port that will not open, and the lookups that
 * feed it. The advice table fills an OpenFailure by hand, so it needs no real device or account,
 * while the lookup test runs deviceAccess on a temporary file and compares the result with what
 * stat and the user and group databases report. The group test writes a small sudoers tree into a
 * temporary folder and passes the groups found there to isPrivilegedGroup. QtTest pairs a slot
 * with its _data function by name and runs it once per row; the tests share no state, so their
 * order does not matter.
 */
#include "dialout_rule.h"
#include "port_failure.h"
#include "privileged_groups.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using rcx::send::testing::dialoutRule;

// What the person at the window reads when the port will not open for lack
// of rights, and the groups it never advises joining.
class TestPortFailure : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void permissionAdviceFollowsTheDeviceMode_data();
    void permissionAdviceFollowsTheDeviceMode();
    void privilegedGroupsAreKnown_data();
    void privilegedGroupsAreKnown();
    void otherFailuresGiveNoGroupAdvice();
    void ownerGroupAndModeAreLookedUpOnTheDevice();
};

// Each row describes a device and the words its message must hold (said) or must lack (notSaid).
// The matching is case sensitive, so "Only" stands for the sentence that refuses group advice, not
// for the word "only" elsewhere.
void TestPortFailure::permissionAdviceFollowsTheDeviceMode_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("group"); // empty: the device could not be looked up
    QTest::addColumn<bool>("privileged");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("notSaid");
    // Built for the same user name the test puts into failure.userName, so a row that lists it
    // requires the whole advice word for word.
    const QString rules = dialoutRule(u"alice"_s);
    QTest::newRow("root:dialout 660: join dialout")
        << u"root"_s << u"dialout"_s << false << 0660u
        << QStringList{u"member of the group \"dialout\""_s, u"sudo adduser alice dialout"_s,
                       u"log out and log in again"_s}
        << QStringList{u"Only"_s, u"udev"_s};
    QTest::newRow("root:uucp 660: join uucp") << u"root"_s << u"uucp"_s << false << 0660u
                                              << QStringList{u"sudo adduser alice uucp"_s} << QStringList{};
    // The rule text speaks of "the members of that group", which does not contain "member of", so
    // a row can require the rule and still bar the advice to join the device's group.
    QTest::newRow("root:root 660: never join root, the rule gives the port to dialout")
        << u"root"_s << u"root"_s << true << 0660u
        << QStringList{u"Only root may use the port: the device belongs to the group \"root\" (mode 660), "
                       "whose members have root's powers or near them; that group should not be joined."_s,
                       rules}
        << QStringList{u"adduser alice root"_s, u"member of"_s};
    // The privileged flag comes from the row, so "robots", which is no standard system group, must
    // be refused just as "sudo" is.
    for (const QString &group : {u"sudo"_s, u"wheel"_s, u"disk"_s, u"shadow"_s, u"robots"_s}) {
        QTest::addRow("root:%s 660: a group with root's powers is never joined", qPrintable(group))
            << u"root"_s << group << true << 0660u
            << QStringList{u"Only root may use the port: the device belongs to the group \"%1\" (mode 660), "
                           "whose members have root's powers or near them; that group should not be "
                           "joined."_s.arg(group),
                           rules}
            << QStringList{u"adduser alice %1"_s.arg(group), u"member of"_s};
    }
    // The group's number stands in for its name. The test turns exactly this text into groupNamed
    // = false, and the expected sentence gives the number without quotes.
    QTest::newRow("root:4242 660: a group without a name is never joined")
        << u"root"_s << u"4242"_s << true << 0660u
        << QStringList{u"Only root may use the port: the device belongs to the group 4242, which has no name "
                       "(mode 660); that group should not be joined."_s,
                       rules}
        << QStringList{u"adduser alice 4242"_s, u"member of"_s};
    // The group is harmless here, but 0600 & 060 is 0, so membership would open nothing and the
    // message must turn to the rule instead.
    QTest::newRow("root:dialout 600: the group has no access, so joining it would not help")
        << u"root"_s << u"dialout"_s << false << 0600u
        << QStringList{u"Only root may use the port: its mode 600 gives its group \"dialout\" no read and "
                       "write access."_s,
                       rules}
        << QStringList{u"member of"_s};
    // 0640 & 060 is 040: reading alone does not count as access, since a serial port is opened to
    // write as well.
    QTest::newRow("bob:dialout 640: the group may only read")
        << u"bob"_s << u"dialout"_s << false << 0640u
        << QStringList{u"Only its owner \"bob\" (or root) may use the port: its mode 640"_s}
        << QStringList{u"member of"_s};
    // The owner equals the user, which makes ownedByUser true, and the message must blame the
    // mode: 0400 lacks the owner's write bit.
    QTest::newRow("the user's own device, 400: its mode stands in the way")
        << u"alice"_s << u"alice"_s << false << 0400u
        << QStringList{u"Your user owns the device, but its mode 400 does not let its owner read and write it."_s,
                       rules}
        << QStringList{u"adduser alice alice"_s, u"member of"_s};
    // The empty group makes access.known false. With nothing known about the device, the message
    // may not claim that "Only" someone can use it.
    QTest::newRow("device not looked up: a command that works as typed")
        << QString() << QString() << false << 0u
        << QStringList{u"\"dialout\""_s, u"sudo adduser alice dialout"_s} << QStringList{u"Only"_s};
}

void TestPortFailure::permissionAdviceFollowsTheDeviceMode()
{
    QFETCH(QString, owner);
    QFETCH(QString, group);
    QFETCH(bool, privileged);
    QFETCH(uint, mode);
    QFETCH(QStringList, said);
    QFETCH(QStringList, notSaid);
    using rcx::send::OpenFailure;
    const QString device = u"/dev/ttyS0"_s;
    OpenFailure failure;
    failure.error = rcx::send::OpenErrorKind::Permission;
    failure.reason = u"Permission denied"_s;
    failure.userName = u"alice"_s;
    // The remaining fields are derived from the row, so that a row cannot contradict itself, for
    // example with a mode of 0600 and groupReadWrite set.
    failure.access.known = !group.isEmpty();
    failure.access.owner = owner;
    failure.access.group = group;
    failure.access.groupNamed = group != u"4242"_s;
    failure.access.privilegedGroup = privileged;
    // Both bits are needed, hence the comparison with 060 and not a test for nonzero: 0660 gives
    // 060 and passes, 0640 gives 040 and does not.
    failure.access.groupReadWrite = (mode & 060) == 060;
    failure.access.mode = mode;
    failure.access.ownedByUser = owner == u"alice"_s;
    const QString message = rcx::send::openFailureMessage(device, failure);
    // Every row shares this opening. It ends in a blank, so the advice is appended to it as a
    // further sentence.
    QVERIFY2(
        message.startsWith(u"The serial port /dev/ttyS0 could not be opened: Permission denied. Nothing was "
                           "sent. "_s),
        qPrintable(message));
    for (const QString &words : said)
        QVERIFY2(message.contains(words), qPrintable(message));
    for (const QString &words : notSaid)
        QVERIFY2(!message.contains(words), qPrintable(message));

    // The user unknown: still a command that works as typed.
    failure.userName.clear();
    // The shell fills in $USER, so the command can be pasted as it stands. The group after it is
    // left open because the rows lead to either dialout or uucp. The row without a looked-up
    // device and the 0640 row are left out of this check.
    if (failure.access.known && failure.access.mode != 0640u)
        QVERIFY(rcx::send::openFailureMessage(device, failure).contains(u"sudo adduser $USER "_s));
}

void TestPortFailure::privilegedGroupsAreKnown_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("privileged");
    // The sudoers tree the test writes names none of these as a group (its root line is a user
    // entry, without a percent sign), so they have to be known without it.
    for (const QString &group : {u"root"_s, u"sudo"_s, u"wheel"_s, u"admin"_s, u"staff"_s, u"disk"_s,
                                 u"shadow"_s, u"adm"_s, u"kmem"_s})
        QTest::addRow("%s", qPrintable(group)) << group << true;
    QTest::newRow("a sudoer in the sudoers file") << u"robots"_s << true;
    QTest::newRow("a sudoer in a file of sudoers.d") << u"lab crew"_s << true;
    // sudo ignores files in sudoers.d whose name contains a dot, so the entry in skipped.bak gives
    // nobody any rights.
    QTest::newRow("a file of sudoers.d that sudo skips names no sudoer") << u"skipped"_s << false;
    QTest::newRow("a comment names no sudoer") << u"commented"_s << false;
    QTest::newRow("dialout") << u"dialout"_s << false;
    QTest::newRow("uucp") << u"uucp"_s << false;
}

void TestPortFailure::privilegedGroupsAreKnown()
{
    QFETCH(QString, group);
    QFETCH(bool, privileged);
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // One file covers three kinds of line: a group entry behind a comment sign, a live group
    // entry, and a user entry that names no group at all.
    write(u"sudoers"_s, "# %commented ALL=(ALL) ALL\n%robots ALL=(ALL:ALL) ALL\nroot ALL=(ALL) ALL\n");
    QVERIFY(QDir(dir.path()).mkdir(u"sudoers.d"_s));
    write(u"sudoers.d/crew"_s, "  %lab\\ crew ALL=(ALL) NOPASSWD: ALL\n");
    write(u"sudoers.d/skipped.bak"_s, "%skipped ALL=(ALL) ALL\n");
    // The root folder is passed in, so the list comes from the files written above and not from
    // the configuration of the machine that runs the test.
    const QStringList sudoers = rcx::send::sudoerGroups(rcx::send::systemSudoersFiles(dir.path()));
    QCOMPARE(rcx::send::isPrivilegedGroup(group, sudoers), privileged);
}

void TestPortFailure::otherFailuresGiveNoGroupAdvice()
{
    using rcx::send::OpenFailure;
    using rcx::send::openFailureMessage;
    const QString device = u"/dev/ttyS0"_s;
    OpenFailure busy;
    // The same error kind as in the advice table: only deviceInUse tells a port locked by another
    // program from one the user has no rights to.
    busy.error = rcx::send::OpenErrorKind::Permission;
    busy.reason = u"Permission error while locking the device"_s;
    busy.deviceInUse = true;
    // Real data of an existing device, so a group and a mode are at hand and the message must
    // still keep quiet about them.
    busy.access = rcx::send::deviceAccess(u"/dev/null"_s);
    const QString inUse = openFailureMessage(device, busy);
    QVERIFY2(inUse.contains(u"in use by another program"_s), qPrintable(inUse));
    QVERIFY2(!inUse.contains(u"group"_s) && !inUse.contains(u"adduser"_s), qPrintable(inUse));

    OpenFailure absent;
    absent.error = rcx::send::OpenErrorKind::NotFound;
    absent.reason = u"No such file or directory"_s;
    absent.missing = true;
    const QString missing = openFailureMessage(device, absent);
    QVERIFY2(!missing.contains(u"group"_s) && !missing.contains(u"adduser"_s), qPrintable(missing));
}

void TestPortFailure::ownerGroupAndModeAreLookedUpOnTheDevice()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"device"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    struct stat status = {};
    // The reference values are read independently of deviceAccess. Only the user and group numbers
    // are used later, and the permission changes below do not alter those.
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    const struct group *group = ::getgrgid(status.st_gid);
    const struct passwd *owner = ::getpwuid(status.st_uid);
    QVERIFY(group && owner);
    // Set explicitly because the mode of a new file depends on the umask. The four flags add up to
    // 0660, the value compared below.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::WriteGroup));
    const rcx::send::DeviceAccess access = rcx::send::deviceAccess(path);
    QVERIFY(access.known);
    QCOMPARE(access.group, QString::fromLocal8Bit(group->gr_name));
    QCOMPARE(access.owner, QString::fromLocal8Bit(owner->pw_name));
    QCOMPARE(access.privilegedGroup, status.st_gid == 0);
    QVERIFY(access.ownedByUser);
    QVERIFY(access.groupReadWrite);
    QCOMPARE(access.mode, 0660u);
    // Taking the write bits away gives 0440: the group still reads, but groupReadWrite must become
    // false, and the new mode shows that each call looks at the file again.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QVERIFY(!rcx::send::deviceAccess(path).groupReadWrite);
    QCOMPARE(rcx::send::deviceAccess(path).mode, 0440u);
    QVERIFY(!rcx::send::deviceAccess(dir.filePath(u"absent"_s)).known);

    // A group the sudo configuration gives rights to is privileged.
    QFile sudoers(dir.filePath(u"sudoers"_s));
    QVERIFY(sudoers.open(QIODevice::WriteOnly));
    // The same file and group as before, now with a sudoers file that names the group. If the
    // group's number is not 0, this entry alone turns the expected answer from false to true.
    sudoers.write("%" + QByteArray(group->gr_name) + " ALL=(ALL) ALL\n");
    sudoers.close();
    QVERIFY(rcx::send::deviceAccess(path, {sudoers.fileName()}).privilegedGroup);
}

// Makes a main with a QCoreApplication, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPortFailure)
#include "test_port_failure.moc"
