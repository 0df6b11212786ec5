import QtQuick
import QtQuick.Dialogs
import Kivo

// The "More actions" of the project screen: integrity check, disk usage,
// clean working tree, export, the three ways of pruning and deletion, and
// the repair the integrity banner offers. Each works on the project as the
// screen showed it when the menu was opened and reports through a notice;
// results that arrive after the screen has gone are dropped. Only the
// repair sets the screen's busy state.
Item {
    id: maintenance

    // The ProjectDetailPage: shown, busy, integrityProblems, confirm, watch,
    // router.
    required property Item screen

    function run(action, project) {
        switch (action) {
        case "integrity": integrityCheck(project); break
        case "usage": diskUsage(project); break
        case "clean": cleanWorkingTree(project); break
        case "export": exportProject(project); break
        case "prune": showPrune(project); break
        case "backups": showBackups(project); break
        case "delete": deleteProject(project); break
        }
    }

    function integrityCheck(project) {
        if (!_startTask())
            return
        ProjectActions.integrityCheck(project.id, screen.task, function(error, result) {
            if (!screen.shown)
                return
            screen.taskRunning = false
            if (error !== "") {
                Notices.show(screen.task.cancelling ? qsTr("Integrity check cancelled.") : qsTr("Integrity check failed: %1").arg(error))
                return
            }
            screen.integrityProblems = result.valid ? "" : result.summary
            Notices.show(result.summary)
        })
    }

    // The integrity check and the export show their progress on the screen,
    // one at a time: false, with a notice, while one runs.
    function _startTask() {
        if (screen.taskRunning) {
            Notices.show(qsTr("Wait for the running check or export to finish, or cancel it."))
            return false
        }
        screen.taskRunning = true
        return true
    }

    // Puts back damaged snapshot files from any copy that holds their
    // recorded digest, then shows what was repaired and what is still wrong.
    function repair(project) {
        if (screen.busy)
            return
        screen.busy = true
        ProjectActions.repair(project.id, function(error, result) {
            if (!screen.shown)
                return
            screen.busy = false
            if (error !== "") {
                Notices.show(qsTr("Repair failed: %1").arg(error))
                return
            }
            screen.integrityProblems = result.remaining
            Notices.show(result.summary)
        })
    }

    function diskUsage(project) {
        ProjectActions.diskUsage(project.id, function(error, usage) {
            if (error === "" && screen.shown)
                usageDialog.createObject(screen, { "usageText": usage }).open()
        })
    }

    function cleanWorkingTree(project) {
        jobFlow.run(cleanJob.createObject(maintenance, { "projectId": project.id }), {
            "finished": function(notice) {
                if (!screen.shown)
                    return
                screen.watch.rescan()
                Notices.show(notice)
            },
            "failed": error => screen.shown && Notices.show(qsTr("Clean failed: %1").arg(error))
        })
    }

    function showBackups(project) {
        const dialog = backupsDialog.createObject(screen, { "projectId": project.id })
        dialog.restored.connect(function(notice) {
            if (!screen.shown)
                return
            screen.watch.rescan()
            Notices.show(notice)
        })
        dialog.open()
        return dialog
    }

    function exportProject(project) {
        exportDialog.projectId = project.id
        exportDialog.selectedFile = ProjectActions.proposedExportFile(project.name)
        exportDialog.open()
    }

    function _exportTo(projectId, file) {
        if (!_startTask())
            return
        ProjectActions.exportProject(projectId, file, screen.task, function(error, path) {
            if (!screen.shown)
                return
            screen.taskRunning = false
            if (error === "")
                Notices.show(qsTr("Exported to %1").arg(path))
            else
                Notices.show(screen.task.cancelling ? qsTr("Export cancelled; nothing was written.") : qsTr("Export failed: %1").arg(error))
        })
    }

    // Loads the versions, then opens the pruning dialog.
    function showPrune(project) {
        ProjectActions.listVersions(project.id, function(error, versions) {
            if (error !== "" || !screen.shown)
                return
            const dialog = pruneDialog.createObject(screen, { "project": project, "versions": versions })
            dialog.deleteSelectedRequested.connect(selection => _deleteSelected(dialog, project, selection))
            dialog.keepNewestRequested.connect(function() {
                dialog.close()
                keepNewest(project)
            })
            dialog.pruneByAgeRequested.connect(function() {
                dialog.close()
                pruneByAge(project)
            })
            dialog.open()
        })
    }

    function _deleteSelected(dialog, project, selection) {
        _prune(project, { "versions": selection }, function(notice) {
            if (dialog)
                dialog.close()
            Notices.show(notice)
        }, function(error, ran) {
            if (dialog)
                dialog.errorText = ran ? qsTr("Delete failed: %1").arg(error) : error
        })
    }

    function keepNewest(project) {
        askNumber(qsTr("Keep newest versions"), 5, function(keep) {
            if (keep !== null)
                _prune(project, { "keep": keep })
        })
    }

    function pruneByAge(project) {
        askNumber(qsTr("Remove versions older than (days)"), 90, function(days) {
            if (days !== null)
                _prune(project, { "olderThanDays": days })
        })
    }

    // Runs one prune (a PruneJob with `request` as its keep, olderThanDays
    // or versions), asking first when it deletes something. Its notice goes
    // to `onDone`, a refusal of the request (`ran` false) or a failure of the
    // prune (`ran` true) to `onError`; without them, to a notice.
    function _prune(project, request, onDone, onError) {
        const fail = ran => function(error) {
            if (screen.shown)
                onError ? onError(error, ran) : Notices.show(qsTr("Prune failed: %1").arg(error))
        }
        jobFlow.run(pruneJob.createObject(maintenance, Object.assign({ "projectId": project.id }, request)), {
            "finished": notice => screen.shown && (onDone ? onDone(notice) : Notices.show(notice)),
            "refused": fail(false),
            "failed": fail(true)
        })
    }

    // Asks for a whole number and calls `onValue` with it, or with null.
    function askNumber(title, defaultValue, onValue) {
        const dialog = numberDialog.createObject(screen, { "title": title, "defaultValue": defaultValue })
        dialog.finished.connect(onValue)
        dialog.open()
        return dialog
    }

    // The job belongs to the router, so that its notice shows even once the
    // screen has gone.
    function deleteProject(project) {
        jobFlow.run(deleteJob.createObject(screen.router, { "projectId": project.id }), {
            "finished": function(notice) {
                Notices.show(notice)
                if (screen.shown)
                    screen.router.pushAndClear("/home")
            },
            "failed": error => Notices.show(qsTr("Delete failed: %1").arg(error)),
            "refused": error => screen.shown && Notices.show(qsTr("Delete failed: %1").arg(error))
        })
    }

    FileDialog {
        id: exportDialog

        property string projectId

        title: qsTr("Export Kivo project")
        fileMode: FileDialog.SaveFile
        currentFolder: DialogFolders.exportFolder
        nameFilters: [qsTr("Zip archives (*.zip)")]
        onAccepted: {
            DialogFolders.rememberExport(selectedFile)
            maintenance._exportTo(projectId, selectedFile)
        }
    }

    Component {
        id: usageDialog
        DiskUsageDialog {}
    }
    Component {
        id: pruneDialog
        PruneDialog {}
    }
    Component {
        id: numberDialog
        NumberDialog {}
    }
    Component {
        id: backupsDialog
        BackupsDialog {}
    }
    JobFlow {
        id: jobFlow
        screen: maintenance.screen
    }
    Component {
        id: pruneJob
        PruneJob {}
    }
    Component {
        id: cleanJob
        CleanWorkingTreeJob {}
    }
    Component {
        id: deleteJob
        DeleteProjectJob {}
    }
}
