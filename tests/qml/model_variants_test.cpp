// The projects cell's maps read back as records: every field the workspace
// screens derive from survives the trip, also through script values.

#include <QJSEngine>
#include <QTest>

#include "desktop/providers/model_variants.h"

using kivo::LocalDateTime;
using kivo::ProjectModel;

class ModelVariantsTest : public QObject {
  Q_OBJECT

 private slots:
  void recordsSurviveTheTrip() {
    ProjectModel project;
    project.id = "3f2b";
    project.name = "Über App";
    project.description = "rapid";
    project.path = "/work/app";
    project.createdAt = LocalDateTime::fromParts(2024, 3, 1, 9, 0);
    project.lastOpenedAt = LocalDateTime::fromParts(2024, 3, 4, 10, 30);
    project.lastModifiedAt = LocalDateTime::fromParts(2024, 3, 5, 14, 7, 9);
    project.currentVersion = "1.4.0";
    project.tags = {"api-client", "ui"};
    project.versionCount = 7;
    project.hasUncommittedChanges = true;
    project.openGoalsCount = 3;
    project.overdueGoalsCount = 1;
    project.completedGoalsCount = 2;
    project.inProgressGoalsCount = 1;
    project.goalsDueThisWeekCount = 4;

    const QVariantMap map = kivo::toVariant(project);
    QCOMPARE(kivo::projectFromVariant(map), project);

    // A list that went through script code holds script objects.
    QJSEngine engine;
    const QJSValue scripted = engine.toScriptValue(QVariantList{map});
    const QVariantList roundTripped{QVariant::fromValue(scripted.property(0))};
    QCOMPARE(kivo::projectsFromVariant(roundTripped), std::vector<ProjectModel>{project});
  }
};

QTEST_GUILESS_MAIN(ModelVariantsTest)

#include "model_variants_test.moc"
