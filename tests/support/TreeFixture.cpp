// SPDX-License-Identifier: GPL-3.0-or-later
#include "TreeFixture.h"

#include "ToolHarness.h"

#include <QDir>

TreeFixture::TreeFixture() {
    harness::WriteFile(Path("data/a.txt"), "alpha alpha alpha\n");
    harness::WriteFile(Path("data/README"), "no dot in this name\n");
    harness::WriteFile(Path("data/B.TXT"), "upper case name\n");
    harness::WriteFile(Path("data/.hidden"), "left out by wildcards\n");
    harness::WriteFile(Path("data/sub/b.txt"), "in a subdirectory\n");
    harness::WriteFile(Path("data/sub/deep/a.txt"), "same name, deeper\n");
    QDir().mkpath(Path("data/empty"));
    QDir().mkpath(Path("arc"));
    QDir().mkpath(Path("out"));
}
