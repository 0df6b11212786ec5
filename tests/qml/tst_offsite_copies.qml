import QtQuick
import QtTest
import Kivo
import KivoTest

// Off-site copies from the desktop against a local restic repository: the
// remote added in Settings, "Copy now" and the project's "Copied …", the
// copy after a commit, failures in the notification center, and the
// password in no file.
TestCase {
    id: testCase
    name: "OffsiteCopies"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    readonly property string password: "correct horse battery staple"
    property int remoteSerial: 0

    Component {
        id: routerComponent
        AppRouter { width: testCase.width; height: testCase.height }
    }
    Component {
        id: commitJob
        CommitJob {}
    }
    Component {
        id: notificationList
        Repeater {
            model: NotificationListModel { cell: Providers.notifications }
            delegate: Item {
                required property string title
                required property string message
            }
        }
    }

    SignalSpy { id: savedSpy; target: AppPreferencesState; signalName: "saved" }
    SignalSpy { id: endedSpy; target: OffsiteCopies; signalName: "copyEnded" }
    SignalSpy { id: failureSpy; target: OffsiteCopies; signalName: "failureReported" }

    function init() {
        // Every test names its remote "usb": the previous one's is forgotten
        // with its password, so none is known before a test gives it.
        OffsiteCopies.removeRemote("usb", null)
        TestSecrets.clear()
        TestProjects.reset()
        TestVault.remove("remotes.json")
        TestVault.remove("offsite_log.json")
        TestSecrets.setAvailable(true)
        TestSecrets.setRefusing(false)
        OffsiteCopies.reload()
        tryVerify(() => OffsiteCopies.remotes.length === 0, 10000)
        AppPreferencesState.setCopyAfterCommit(false)
        savedSpy.wait(3000)
        endedSpy.clear()
        failureSpy.clear()
        Notices.dismiss()
    }

    // A fresh repository location (restic makes it), never used before.
    function newLocation() {
        return TestProjects.folder("repositories") + "/repo-" + (++remoteSerial)
    }

    // Adds the remote `name` through Settings' dialog, as a user does.
    function addThroughSettings(name, location) {
        const router = createTemporaryObject(routerComponent, testCase, { "initialRoute": "/settings" })
        const section = findChild(router.currentItem, "offsiteCopiesSection")
        findChild(section, "addRemoteOpenButton").clicked()
        let dialog = null
        tryVerify(function() { dialog = findChild(router.currentItem, "addRemoteDialog"); return dialog !== null && dialog.opened })
        dialog.nameField.text = name
        dialog.locationField.text = location
        dialog.passwordField.text = testCase.password
        findChild(dialog.footer, "addRemoteButton").clicked()
        tryVerify(function() { return OffsiteCopies.remotes.length === 1 }, 20000)
        tryVerify(() => findChild(router.currentItem, "addRemoteDialog") === null, 5000, "the dialog closed")
        return router
    }

    function openProject(id) {
        const router = createTemporaryObject(routerComponent, testCase, { "initialRoute": "/home" })
        router.push("/project", id)
        tryCompare(router, "busy", false)
        return router
    }

    function copyLog() {
        const text = TestVault.readText("offsite_log.json")
        return text === "" ? { "copies": [], "failures": [] } : JSON.parse(text)
    }

    function test_added_remote_is_copied_now_and_says_so() {
        const project = TestProjects.create("Aurora")
        const location = newLocation()
        const settings = addThroughSettings("usb", location)
        verify(TestProjects.exists(location, "config"), "the empty location became a restic repository")
        compare(TestSecrets.secret("usb"), testCase.password)
        const row = findChild(settings.currentItem, "remoteRow_usb")
        compare(findChild(row, "lastCheckText").text, "Never checked")
        settings.destroy()

        const router = openProject(project.id)
        const status = findChild(router.currentItem, "offsiteStatusText")
        tryCompare(status, "text", "Not copied yet")
        findChild(router.currentItem, "copyNowButton").clicked()
        endedSpy.wait(30000)
        compare(endedSpy.signalArguments[0][1], "", "the copy succeeded")
        tryVerify(function() { return /^Copied \w{3} \d+, \d{4} \d\d:\d\d to usb$/.test(status.text) }, 5000, status.text)
        compare(copyLog().copies[0].version, "1.0.0")
        compare(TestProjects.runCli(["remote", "projects", "usb", "--password-command", "echo " + testCase.password]), 0)
    }

    function test_check_records_its_time() {
        TestProjects.runCli(["remote", "add", "usb", newLocation(), "--password-command", "echo " + testCase.password])
        OffsiteCopies.providePassword("usb", testCase.password)
        OffsiteCopies.reload()
        const router = createTemporaryObject(routerComponent, testCase, { "initialRoute": "/settings" })
        let row = null
        tryVerify(function() { row = findChild(router.currentItem, "remoteRow_usb"); return row !== null })
        findChild(row, "checkButton").clicked()
        tryVerify(function() {
            const shown = findChild(router.currentItem, "remoteRow_usb")
            return shown && findChild(shown, "lastCheckText").text.startsWith("Checked ")
        }, 30000)
    }

    function test_copy_after_commit_data() {
        return [ { tag: "switched on", on: true }, { tag: "switched off", on: false } ]
    }

    function test_copy_after_commit(data) {
        const project = TestProjects.create("Thesis")
        TestProjects.runCli(["remote", "add", "usb", newLocation(), "--password-command", "echo " + testCase.password])
        OffsiteCopies.providePassword("usb", testCase.password)
        OffsiteCopies.reload()
        tryVerify(() => OffsiteCopies.remotes.length === 1, 10000)
        AppPreferencesState.setCopyAfterCommit(data.on)
        savedSpy.wait(3000)

        TestProjects.write(project.path, "chapter.txt", "one")
        const job = createTemporaryObject(commitJob, testCase, { "projectId": project.id, "message": "Chapter one" })
        const finished = createTemporaryObject(signalSpy, testCase, { "target": job, "signalName": "finished" })
        job.start()
        finished.wait(10000)
        // The commit has ended; its copy runs on after it.
        compare(OffsiteCopies.isCopying(project.id), data.on)
        if (!data.on) {
            wait(300)
            compare(endedSpy.count, 0)
            compare(copyLog().copies.length, 0)
            return
        }
        // A second commit while the first one's copy runs is copied after it.
        TestProjects.write(project.path, "chapter.txt", "two")
        const second = createTemporaryObject(commitJob, testCase, { "projectId": project.id, "message": "Chapter two" })
        const secondFinished = createTemporaryObject(signalSpy, testCase, { "target": second, "signalName": "finished" })
        second.start()
        secondFinished.wait(10000)
        tryCompare(endedSpy, "count", 2, 60000)
        compare(endedSpy.signalArguments[0][1], "")
        compare(endedSpy.signalArguments[1][1], "")
        verify(!OffsiteCopies.isCopying(project.id))
        compare(copyLog().copies[0].version, "1.0.2")
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    function test_failure_reaches_the_notification_center_data() {
        return [
            { tag: "unreachable", failure: "unreachable", words: "cannot be reached" },
            { tag: "wrong password", failure: "password", words: "password does not open" },
            { tag: "restic missing", failure: "restic", words: "install the restic package (sudo apt install restic)" }
        ]
    }

    SignalSpy { id: passwordSpy; target: OffsiteCopies; signalName: "passwordNeeded" }

    function test_failure_reaches_the_notification_center(data) {
        const project = TestProjects.create("Atlas")
        const location = newLocation()
        TestProjects.runCli(["remote", "add", "usb", location, "--password-command", "echo " + testCase.password])
        OffsiteCopies.providePassword("usb", data.failure === "password" ? "not the password" : testCase.password)
        OffsiteCopies.reload()
        tryVerify(() => OffsiteCopies.remotes.length === 1, 10000)
        if (data.failure === "unreachable")
            TestProjects.remove(location, "config")
        const path = TestEnvironment.value("PATH")
        if (data.failure === "restic")
            TestEnvironment.set("PATH", TestProjects.folder("no-programs"))

        OffsiteCopies.copyNow(project.id)
        endedSpy.wait(30000)
        TestEnvironment.set("PATH", path)
        verify(endedSpy.signalArguments[0][1].indexOf(data.words) >= 0, endedSpy.signalArguments[0][1])
        compare(failureSpy.count, 1, "the desktop notifications are told too")
        compare(failureSpy.signalArguments[0][0], "Off-site copy failed")

        const list = createTemporaryObject(notificationList, testCase)
        Providers.notifications.invalidate()
        tryVerify(function() {
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAt(i)
                if (item.title === "Off-site copy failed" && item.message.indexOf(data.words) >= 0)
                    return item.message.startsWith("usb: ")
            }
            return false
        }, 5000)

        // A refused password is asked for again at the next copy.
        passwordSpy.clear()
        endedSpy.clear()
        OffsiteCopies.copyNow(project.id)
        endedSpy.wait(30000)
        compare(passwordSpy.count, data.failure === "password" ? 1 : 0)
    }

    function test_without_secret_service_the_password_is_kept_for_the_session() {
        TestSecrets.setAvailable(false)
        const project = TestProjects.create("Nomad")
        const settings = addThroughSettings("usb", newLocation())
        tryVerify(function() { return findChild(settings.currentItem, "noSecretServiceText").visible })
        compare(TestSecrets.secret("usb"), "")
        settings.destroy()

        OffsiteCopies.copyNow(project.id)
        endedSpy.wait(30000)
        compare(endedSpy.signalArguments[0][1], "", "the session's password was used")

        // A refusal of another kind says nothing about the service; an answer does.
        TestSecrets.setAvailable(true)
        TestSecrets.setRefusing(true)
        OffsiteCopies.providePassword("usb", testCase.password)
        wait(100)
        verify(!OffsiteCopies.secretServiceAvailable)
        TestSecrets.setRefusing(false)
        OffsiteCopies.providePassword("usb", testCase.password)
        tryVerify(() => OffsiteCopies.secretServiceAvailable)
        compare(TestSecrets.secret("usb"), testCase.password)
    }

    function test_the_password_is_in_no_file() {
        const project = TestProjects.create("Vault")
        const location = newLocation()
        addThroughSettings("usb", location).destroy()
        OffsiteCopies.copyNow(project.id)
        endedSpy.wait(30000)
        compare(endedSpy.signalArguments[0][1], "")
        // The home holds the vault, its settings, the copy log and the working folders.
        compare(TestVault.filesHolding(testCase.password, ["work/repositories"]), [])
    }
}
