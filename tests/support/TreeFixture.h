// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small source tree in a temporary directory, the same for every archiver test:
//   data/a.txt data/README data/B.TXT data/.hidden data/sub/b.txt data/sub/deep/a.txt data/empty/
#include <QString>
#include <QTemporaryDir>

class TreeFixture {
public:
    TreeFixture();
    QString Path(const QString& relative) const { return dir_.filePath(relative); }
    QString Root() const { return dir_.path(); }
    bool Valid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};
