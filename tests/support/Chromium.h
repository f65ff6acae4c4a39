#pragma once
// A page read by Debian's chromium, run headless, for the tests of the web view.

#include <QString>

namespace testsupport {

// chromium on the PATH, empty when it is not installed.
QString ChromiumPath();

// The page's DOM after its scripts ran for 5 s of virtual time in a window of `width` x
// `height` pixels. The event loop runs meanwhile, so that a server of this process answers
// the browser. Empty, with `error` set, when chromium did not finish or wrote nothing.
QString ChromiumDumpDom(const QString& sUrl, int width, int height, QString* error);

} // namespace testsupport
