pragma Singleton
import QtQml

// Notes typed but not saved, by project id, for as long as the app runs: the
// notes tab keeps its unsaved text here when it is left (another tab, another
// screen) and takes it back when it opens again, so nothing typed is lost
// without a word.
QtObject {
    property var _drafts: ({})

    function keep(projectId, text) { _drafts[projectId] = text }
    function drop(projectId) { delete _drafts[projectId] }
    // The draft of the project (removed from here), or undefined.
    function take(projectId) {
        const draft = _drafts[projectId]
        delete _drafts[projectId]
        return draft
    }
}
