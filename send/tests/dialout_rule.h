#pragma once

#include <QString>

namespace rcx::send::testing {

// The device rule that gives ttyS0 to "dialout", and joining that group, for this user.
inline QString dialoutRule(const QString &user)
{
    using namespace Qt::StringLiterals;
    return u" The device's group and mode are set by the system's device rules (udev): a rule that gives it "
           "the group \"dialout\" with mode 660 lets the members of that group use it. To make one, put the "
           "line KERNEL==\"ttyS0\", GROUP=\"dialout\", MODE=\"0660\" in the file "
           "/etc/udev/rules.d/50-serial-port.rules, run: sudo udevadm trigger, and join \"dialout\". To "
           "join it, run: sudo adduser %1 dialout and then log out and log in again."_s.arg(user);
}

} // namespace rcx::send::testing
