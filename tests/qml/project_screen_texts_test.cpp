// The project screen's texts that depend on a count or a reason.

#include <QTest>

#include "project_screen_texts.h"

namespace {

// Compares the exact wording of functions that build screen texts from a count, a size or a
// reason, with text() turning their UTF-8 strings into QString for QCOMPARE.
QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

class ProjectScreenTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void bannerCountsTakeThePluralUnlessExactlyOne() {
    QCOMPARE(text(kivo::changesBannerText(0)), QString("0 changes detected in the working folder."));
    QCOMPARE(text(kivo::changesBannerText(1)), QString("1 change detected in the working folder."));
    QCOMPARE(text(kivo::changesBannerText(2)), QString("2 changes detected in the working folder."));
  }

  void noticesNameTheirCounts() {
    QCOMPARE(text(kivo::integrityWarningText(5)), QString("Integrity warning: 5 issue(s) found."));
    // Sizes step by 1024, so 1536 bytes are 1536 / 1024 = 1.5 KB.
    QCOMPARE(text(kivo::diskUsageText({.bytes = 1536, .files = 3})), QString("1.5 KB\n3 files in the Kivo vault."));
  }

  void liveUpdatesLineNamesTheLimitAndIsEmptyWithoutOne() {
    QCOMPARE(text(kivo::liveUpdatesLimitedText("the limit on open files was reached")),
             QString("Live updates limited: the limit on open files was reached"));
    // Without a reason the prefix is dropped too, so the line is fully empty.
    QCOMPARE(text(kivo::liveUpdatesLimitedText("")), QString());
  }
};

// The functions need no event loop, so no application object is created.
QTEST_APPLESS_MAIN(ProjectScreenTextsTest)
#include "project_screen_texts_test.moc"
