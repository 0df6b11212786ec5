<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>ActivityTab</name>
    <message>
        <source>No activity yet.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddRemoteDialog</name>
    <message>
        <source>Add Off-site Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled; nothing was added.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>usb-disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/media/backup/kivo or sftp:user@host:/srv/kivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repository password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password is kept in the desktop&apos;s secret service.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No secret service is running: the password is kept for this session only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An empty or missing repository is created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppPreferencesState</name>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every %1 minutes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppShell</name>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expand sidebar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapse sidebar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackupsDialog</name>
    <message>
        <source>Backups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checkpoint · </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On v</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No backups yet. Rollback, clean and restore save uncommitted work here first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore the backup of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> the backup of </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 deleted</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BrutalScrollBar</name>
    <message>
        <source>Vertical scroll bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontal scroll bar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChangeListModel</name>
    <message>
        <source>Added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChangesBanner</name>
    <message>
        <source>Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commit Changes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandPalette</name>
    <message>
        <source>Go to Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create New Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command Palette</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommitDialog</name>
    <message>
        <source>Create Commit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture the selected project changes as a snapshot.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled; nothing was committed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commit failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commit message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Describe what changed in this snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detected changes (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No changed files detected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version increment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Major</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next version  v%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Author note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Complete goals in this commit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select all</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ComparedFilesModel</name>
    <message>
        <source>%1 added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No differences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unchanged</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CreateProjectPage</name>
    <message>
        <source>Discard this project?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What you typed on this page will be lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled; no project was created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the project folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track an existing local folder without moving it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Awesome App</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optional description…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>D:ProjectsMyApp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The real project stays where it is. Kivo stores version data separately.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tags (Optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>desktop, flutter, client-work</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initial Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DamagedProjectCard</name>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DashboardStatGrid</name>
    <message>
        <source>Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Goals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Goal Completion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due This Week</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiffDialog</name>
    <message>
        <source>Working folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comparing…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show unchanged files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 unchanged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a file to compare</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore from v%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare %1 → %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore 1 file from v%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore %1 files from v%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copied 1 line.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copied %1 lines.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiskUsageDialog</name>
    <message>
        <source>Disk Usage</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileDiffModel</name>
    <message>
        <source>No differences.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileHistoryDialog</name>
    <message>
        <source>History of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No version holds this file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Versions that changed the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No differences.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileListRow</name>
    <message>
        <source>%1, ignored</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FilesTab</name>
    <message>
        <source>Current working tree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snapshot  •  v%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse files from the working tree or a saved snapshot.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read-only snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find in versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path or pattern, e.g. src/*.cpp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Found in versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No version holds a matching file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No files found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare with the working folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a file to preview its contents.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show ignored files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GoalCard</name>
    <message>
        <source>, overdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deadline: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> · OVERDUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit goal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, deadline %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GoalDatePicker</name>
    <message>
        <source>Select deadline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GoalEditorDialog</name>
    <message>
        <source>New Goal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Goal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Define the next milestone for this project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep this goal up to date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What needs to be done?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No deadline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optional target date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear deadline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose deadline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GoalFilterMenu</name>
    <message>
        <source>%1: All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GoalsTab</name>
    <message>
        <source>Saving the goal failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Goals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Goal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search by title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No goals yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No goals match these filters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a goal to give this project direction.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try changing the search or filter values.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 open · %2 completed · %3 total</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your local development snapshot at a glance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insights</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportFolderDialog</name>
    <message>
        <source>Project Folder in Use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Project Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the project folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adopt Existing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IntegrityBanner</name>
    <message>
        <source>Repair</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KivoApp</name>
    <message>
        <source>Kivo Project Manager</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MaintenanceSheet</name>
    <message>
        <source>Integrity Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean Working Tree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore current version and create a backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uncommitted work saved before a rollback, clean or restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prune Old Versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select, keep newest N, or prune by age</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More actions</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotesTab</name>
    <message>
        <source>Saving notes failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Scratchpad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These notes were changed outside this window while you were typing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take theirs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep mine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Architecture notes, commands, decisions…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project notes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotificationCenter</name>
    <message>
        <source>Notification Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates from your local projects.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to load notifications: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotificationEmptyState</name>
    <message>
        <source>You’re all caught up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No active deadlines or project alerts.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotificationKinds</name>
    <message>
        <source>Overdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upcoming</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Important</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Informational</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NumberDialog</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OffsiteCopies</name>
    <message>
        <source>%1 was already up to date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Records copied to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 new versions copied to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No off-site copy is set up: add one in Settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off-site copy failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added %1: a new restic repository.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off-site check failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The repository of %1 has no errors.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1 copied to %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OffsiteCopiesSection</name>
    <message>
        <source>Off-site Copies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed %1; its repository is left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copies of every version and record in restic repositories: another disk, an SFTP server or any storage restic reaches.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No secret service is running: passwords are kept for this session only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to read the off-site copies: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checked %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy after each commit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each commit is copied to every off-site copy in the background; failures appear in the notification center.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OffsiteCopyBar</name>
    <message>
        <source>Copied %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not copied yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off-site copy failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>v%1 not copied yet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectCardDelegate</name>
    <message>
        <source>uncommitted changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>overdue goals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>clean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, version </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 open goals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completion %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 overdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectDetailPage</name>
    <message>
        <source>Overview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Goals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project sections</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectHeader</name>
    <message>
        <source>, version </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>uncommitted changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>clean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rollback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More actions</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectMaintenance</name>
    <message>
        <source>Integrity check cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Integrity check failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wait for the running check or export to finish, or cancel it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repair failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export cancelled; nothing was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep newest versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove versions older than (days)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prune failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Kivo project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip archives (*.zip)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectScreenTexts</name>
    <message>
        <source>1 change detected in the working folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 changes detected in the working folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Integrity warning: %1 issue(s) found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Live updates limited: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 files in the Kivo vault.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectsEmptyState</name>
    <message>
        <source>No projects yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No projects match your filters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create your first project to start versioning locally.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try a different search or filter.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectsPage</name>
    <message>
        <source>Delete failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse and manage your local project vault.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search name, description, tag…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status filter: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Newest first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oldest first</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PruneDialog</name>
    <message>
        <source>Prune Versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No versions available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current version — cannot be pruned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Newest N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prune by Age</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PruneJob</name>
    <message>
        <source>Kept newest 1 version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kept newest %1 versions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed versions older than 1 day.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed versions older than %1 days.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed 1 version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed %1 versions.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RemotePasswordDialog</name>
    <message>
        <source>Password for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password is kept in the desktop&apos;s secret service.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No secret service is running: the password is kept for this session only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repository password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Password</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RollbackDialog</name>
    <message>
        <source>Rollback version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore the project to an earlier snapshot.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rollback failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current version: v%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignored files such as .git/.vscode stay untouched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rollback to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version to roll back to: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no older snapshots available to restore.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rollback</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import cancelled; nothing was imported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import a Kivo project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kivo project archive (*.zip)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kivo Project Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appearance and local application preferences.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Theme mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Neo-Brutalist layout remains consistent across all themes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desktop notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overdue goals and goals due by tomorrow also appear in the desktop&apos;s notifications.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checkpoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep uncommitted work</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>While Kivo runs, projects with uncommitted changes keep a checkpoint in their backups. Checkpoints are no versions; old ones are thinned out by age.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Telemetry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing is sent anywhere.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Works completely offline.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import an exported .zip created by Kivo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vault Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 used by the local Kivo vault.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version 1.0.0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local project management and immutable filesystem versioning. No accounts, server, or telemetry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imported project %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All data stays on your machine, and in the off-site copies you set up.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShellNotificationButton</name>
    <message>
        <source>Notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 notification</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 notifications</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShellTitleBar</name>
    <message>
        <source>Kivo Project Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximize / restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShortcutsDialog</name>
    <message>
        <source>Tab / Shift+Tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to the next or previous control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter / Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press the focused button, open the focused project, version, file or goal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up / Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move between project cards, list rows and menu rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left / Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move between the project screen&apos;s tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter in Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the first project found (Down: go to its card)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Escape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close a dialog or menu; otherwise go back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the command palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the notes (Notes tab)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Enter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create the project (New Project screen)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F1 or ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show this list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+0 / Ctrl+G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version map: fit all versions / go to a version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home / End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version map: go to the first / newest version</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SplashPage</name>
    <message>
        <source>Kivo Project Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local project management and immutable filesystem versioning.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusChip</name>
    <message>
        <source>Uncommitted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TaskProgress</name>
    <message>
        <source>Cancelling…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VersionMapBox</name>
    <message>
        <source>Version </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, latest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LATEST</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VersionMapDetailsPanel</name>
    <message>
        <source>Working folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNAPSHOT INFORMATION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> files · </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAGS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AUTHOR NOTE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 goal(s) completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare with v%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare with…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll back to v%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VersionMapHoverCard</name>
    <message>
        <source>LATEST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> files · </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VersionMapTab</name>
    <message>
        <source>No versions yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag to explore · use the controls or wheel to zoom.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 snapshots</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No version given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to version (Ctrl+G)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit all versions (Ctrl+0)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VersionMapTagChip</name>
    <message>
        <source>Tag: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivo</name>
    <message>
        <source>Local project management and immutable filesystem versioning.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the route NAME (/home, /projects, …) at once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The project id that --route /project opens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the theme mode MODE (system, light or dark) for this run.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the colour theme NAME (orange, ocean, forest, violet, sunset or monochrome) for this run.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the vault in DIR (default: ~/.kivo/ProjectVault).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the project that tracks FOLDER, or offer to create one.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivo-engine</name>
    <message>
        <source>New Feature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Development</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bug Fix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refactor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Critical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upcoming</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Important</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Informational</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rollback completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version history changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New snapshot created</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Goal completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Goal cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Goal added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project activity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working tree needs attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Energetic Orange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ocean Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forest Green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Electric Violet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sunset Coral</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monochrome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Sans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Serif</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Monospace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working tree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 with changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Review changes from the Projects page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All clean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No uncommitted changes detected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Goal health</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 overdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Projects to review deadlines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On track</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 goal(s) due this week.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version momentum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 snapshots</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1% overall goal completion.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
