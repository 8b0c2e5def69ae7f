# Labels for the unit tests the browser build cannot run under Node, read by
# ctest after the discovered tests (tests/CMakeLists.txt adds this file in the
# web build). `ctest -L "engine|game" -LE "threads|processes|wasm-fs"` skips them.
#   threads    the build has no -pthread (a page would need cross-origin isolation)
#   processes  a web page starts no programs (the player opens links with window.open),
#              nor kills or limits one (the store's crash and file-size tests)
#   wasm-fs    SQLite under Node's raw file system leaves a damaged store's stale
#              write-ahead journal where it is instead of moving it aside with the
#              store, and does not meet a read-only folder as the host's does
set_tests_properties(Dispatcher.DeliversCallbacksFromOtherThreadsOnTheMainThread
                     ThreadedAds.ManyLoadAndShowCyclesArriveOnTheMainThread PROPERTIES LABELS "engine;threads")
set_tests_properties(Browser.SystemOpenerPassesTheAddressWithoutAShell
                     PrefsFile.EveryAcknowledgedWriteSurvivesAKillAtAnyInstant
                     PrefsFile.AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram PROPERTIES LABELS "engine;processes")
set_tests_properties(PrefsFile.GarbageFileIsMovedAsideWithItsJournalAndAFreshStoreBegins
                     PrefsFile.AReadOnlyFolderStillShowsTheStoredValues PROPERTIES LABELS "engine;wasm-fs")
