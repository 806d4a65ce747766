#pragma once
// The test's process acting as a user the file modes hold for, while the object lives: for a
// check of what the program does in a folder it may search but not list (0311), or not write
// (0555). The superuser ignores modes, so when the tests run as the superuser (as CI does), the
// folder's tree is given to the user "nobody" (65534) and the process takes that user as its
// effective user and group until Release() or the end, when both are given back to the
// superuser. For any other user nothing changes: the modes hold for it already. Made() tells
// whether it worked.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <vector>

namespace meridant::test {

class UnprivilegedUser {
public:
    explicit UnprivilegedUser(const QString& folder) : folder_(folder) {
        if (::geteuid() != 0) {
            made_ = true;
            return;
        }
        superuser_ = true;
        if (!GiveTree(kNobody)) return;
        const int count = ::getgroups(0, nullptr);
        groups_.resize(static_cast<size_t>(count > 0 ? count : 0));
        if (count > 0 && ::getgroups(count, groups_.data()) != count) return;
        made_ = ::setgroups(0, nullptr) == 0 && ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    }
    ~UnprivilegedUser() { Release(); }
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

    bool Made() const { return made_; }

    void Release() {
        if (!superuser_) return;
        superuser_ = false;
        [[maybe_unused]] const int user = ::seteuid(0);
        [[maybe_unused]] const int group = ::setegid(0);
        [[maybe_unused]] const int groups = ::setgroups(groups_.size(), groups_.data());
        GiveTree(0);
    }

private:
    static constexpr uid_t kNobody = 65534;

    // The folder and everything below it to the user and group `id`, links themselves.
    bool GiveTree(uid_t id) const {
        bool given = ::lchown(QFile::encodeName(folder_).constData(), id, id) == 0;
        QDirIterator it(folder_,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            given = ::lchown(QFile::encodeName(it.next()).constData(), id, id) == 0 && given;
        }
        return given;
    }

    QString folder_;
    bool superuser_ = false;
    bool made_ = false;
    std::vector<gid_t> groups_;
};

}  // namespace meridant::test
