import QtQuick

// Takes a job that asks before it runs (a PruneJob, RollbackJob, …) to its
// end for a screen or a dialog, asking the job's question through the
// screen's confirm(title, message, onAnswer, optionText).
QtObject {
    // The project screen, or what stands in for it.
    required property Item screen

    // Runs `job`; an answer given once `outcome.wanted()` (default: the
    // screen is shown) is false counts as "Cancel". `outcome.running()` is
    // called when the job starts to run, then one of
    // `outcome.finished(notice)`, `outcome.failed(error)` and
    // `outcome.refused(error)` (default: failed) when it ends; the job goes
    // when it ends or is declined.
    function run(job, outcome) {
        const wanted = outcome.wanted ?? (() => screen.shown)
        job.confirmationNeeded.connect(function(question) {
            if (!wanted()) {
                job.destroy()
                return
            }
            screen.confirm(question.title, question.message, function(confirmed, optionChecked) {
                const go = confirmed && wanted()
                job.answer(go, optionChecked === true)
                if (!go)
                    job.destroy()
                else if (outcome.running)
                    outcome.running()
            }, question.option)
        })
        const end = handler => function(text) {
            handler(text)
            job.destroy()
        }
        job.finished.connect(end(outcome.finished))
        job.failed.connect(end(outcome.failed))
        job.refused.connect(end(outcome.refused ?? outcome.failed))
        job.start()
        return job
    }
}
