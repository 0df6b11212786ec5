pragma Singleton
import QtQml

// Notes typed but not saved, by project id, for as long as the app runs: the
// notes tab keeps its unsaved text here when it is left (another tab, another
// screen) and takes it back when it opens again, so nothing typed is lost
// without a word.
QtObject {
    property var _drafts: ({})

    // `base`: the stored text the draft was typed over.
    function keep(projectId, text, base) { _drafts[projectId] = { "text": text, "base": base } }
    function drop(projectId) { delete _drafts[projectId] }
    // The draft of the project as { text, base } (removed from here), or undefined.
    function take(projectId) {
        const draft = _drafts[projectId]
        delete _drafts[projectId]
        return draft
    }
}
