// The single top-level component: the four screens, the shell's layout, routing and the
// machinery several views share. Contract: page thread only. Effects are declared in the
// order the start-up relies on: load, then restore note, due notice and the timer restore.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { logActivity } from '../model/activity';
import { hasNativeBridge, invokeNative } from '../model/bridge';
import { isRecurringDue } from '../model/cadence';
import type { EntriesCsvParse } from '../model/csvEntries';
import { toDayString } from '../model/days';
import { personaAccent, personaAccentText, personaBySlug } from '../model/personas';
import { getDataSet, getLoadError, loadDataSet, mutateDataSet, saveNow } from '../model/store';
import { showToast } from '../model/toast';
import { useDataSet } from '../model/useDataSet';
import { budgetMapOf, fireBudgetAlerts, metaFromBackupInfo, type BudgetAlertState } from './budgetAlerts';
import { cliPollMs, pollPendingCommand } from './cliPoll';
import { ContextMenu, type ContextMenuState } from './ContextMenu';
import { allowFileDrag, droppedToast, handleFileDrop } from './fileDrop';
import { HelpSheet } from './HelpSheet';
import { IdleBar } from './IdleBar';
import { cliCommandAction, menuAction, restoreNoteDetail, trayToggleAction, type TimerCommand } from './nativeRules';
import { NudgeBar } from './NudgeBar';
import { OnboardingWizard } from '../tracking/OnboardingWizard';
import { PunchStrip } from './PunchStrip';
import { LoadErrorScreen, SplashScreen } from './screens';
import { Sidebar } from './Sidebar';
import type { StartupLoad } from './startupLoad';
import { badgeCounts, isOverBudget, runningBudget, unbilledMs } from './rootFigures';
import { projectName } from './timerRules';
import { ToastBar } from './ToastBar';
import { Toolbar } from './Toolbar';
import { deleteWithUndo, setActiveDeleteHandler } from './undo';
import { useKeyboardShortcuts } from './useKeyboardShortcuts';
import { useNativeListener } from './useNativeListener';
import { useFocusReload } from './useFocusReload';
import { useRunningTimer } from './useRunningTimer';
import { findView, isKeptView, parseDroppedCsv, type RootViewProps } from './viewTable';
import { ViewStage } from './ViewStage';
import { windowTitle } from './windowTitle';

export const sidebarStorageKey = 'brevlin-sidebar';

function readSidebarCollapsed(): boolean {
  try {
    return window.localStorage.getItem(sidebarStorageKey) === 'collapsed';
  } catch {
    return false;
  }
}

function routeFromHash(): string {
  return window.location.hash.replace(/^#/, '');
}

/** `startupLoad`: the start-up load when it was begun before the first render; without it, the root begins its own. */
export function AppRoot({ startupLoad }: { startupLoad?: StartupLoad }) {
  const [db, mutate] = useDataSet();
  const [loaded, setLoaded] = useState(startupLoad?.settled ?? false);
  const [loadError, setLoadError] = useState<string | null>(() => (startupLoad?.settled ? getLoadError() : null));
  const [view, setView] = useState(() => routeFromHash() || 'today');
  const [selected, setSelected] = useState<ReadonlySet<string>>(() => new Set());
  const [sidebarCollapsed, setSidebarCollapsed] = useState(readSidebarCollapsed);
  const [search, setSearch] = useState('');
  const [droppedImport, setDroppedImport] = useState<EntriesCsvParse | null>(null);
  const [focusedRow, setFocusedRow] = useState(-1);
  const [ctxMenu, setCtxMenu] = useState<ContextMenuState | null>(null);
  const [toastPlace, setToastPlace] = useState<HTMLElement | null>(null);
  const [helpOpen, setHelpOpen] = useState(false);
  const [onboarding, setOnboarding] = useState(false);

  const persona = personaBySlug(typeof db.settings.persona === 'string' ? db.settings.persona : undefined);

  // Accent colours from the persona.
  useEffect(() => {
    const accent = personaAccent(persona);
    const style = document.documentElement.style;
    style.setProperty('--signal', accent.signal);
    style.setProperty('--signal-deep', accent.deep);
    style.setProperty('--signal-soft', accent.soft);
    const text = personaAccentText(persona);
    style.setProperty('--signal-on-light', text.onLight);
    style.setProperty('--signal-on-dark', text.onDark);
  }, [persona.slug]);

  // The start-up load.
  useEffect(() => {
    let active = true;
    void (startupLoad?.done ?? loadDataSet()).then(() => {
      if (!active) return;
      setLoadError(getLoadError());
      setLoaded(true);
    });
    return () => {
      active = false;
    };
  }, []);

  // Save when the page goes away or hides.
  useEffect(() => {
    const save = () => void saveNow();
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') save();
    };
    window.addEventListener('pagehide', save);
    window.addEventListener('beforeunload', save);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      window.removeEventListener('pagehide', save);
      window.removeEventListener('beforeunload', save);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, []);

  // The shell asks before it quits or closes the window, and waits for this save.
  useNativeListener('save-now', () => saveNow());

  const ready = loaded && loadError === null;

  // The restore note of a backup restored before this launch.
  useEffect(() => {
    if (!ready || !hasNativeBridge()) return;
    invokeNative('take_restore_note')
      .then((note) => {
        if (typeof note === 'string' && note !== '') {
          mutateDataSet((draft) => {
            logActivity(draft, 'backup', restoreNoteDetail(note));
          });
        }
      })
      .catch(() => undefined);
  }, [ready]);

  // Recurring invoices due today.
  useEffect(() => {
    if (!ready) return;
    const today = toDayString();
    const due = getDataSet().recurring.filter((template) => isRecurringDue(template, today));
    if (due.length > 0) {
      showToast(`Due now: ${due.map((t) => t.description).join(' · ')} — build the draft in Invoices.`);
    }
  }, [ready]);

  // Hash routing: the root reads the hash, it never writes it.
  useEffect(() => {
    const onHash = () => {
      const route = routeFromHash();
      if (route !== '') setView(route);
    };
    onHash();
    window.addEventListener('hashchange', onHash);
    return () => window.removeEventListener('hashchange', onHash);
  }, []);

  // The timer: its restore, the notification permission, the tick and the tray sync.
  const timer = useRunningTimer(ready, db.settings);
  const { running, now, startTimer, stopTimer } = timer;
  const timerRef = useRef(timer);
  timerRef.current = timer;

  // Delete buttons act through the root.
  useEffect(() => {
    setActiveDeleteHandler(deleteWithUndo);
    return () => setActiveDeleteHandler(null);
  }, []);

  // Sidebar state survives reloads.
  useEffect(() => {
    try {
      window.localStorage.setItem(sidebarStorageKey, sidebarCollapsed ? 'collapsed' : 'open');
    } catch {
      // Storage unavailable: the sidebar opens by default next time.
    }
  }, [sidebarCollapsed]);

  const runTimerCommand = useCallback((command: TimerCommand) => {
    if (!command) return;
    if ('stop' in command) {
      timerRef.current.stopTimer();
      return;
    }
    if ('start' in command) timerRef.current.startTimer(command.start.projectId, null, command.start.note);
    if (command.toast) showToast(command.toast);
  }, []);

  // Native menu choices and the tray toggle.
  useNativeListener('menu-event', (payload) => {
    const action = menuAction(payload);
    if (!action) return;
    if ('help' in action) setHelpOpen(true);
    else setView(action.go);
  });
  useNativeListener('tray-toggle', () => {
    runTimerCommand(trayToggleAction(timerRef.current.isRunning(), getDataSet().projects));
  });

  // Window title.
  useEffect(() => {
    document.title = windowTitle(view, persona, running, now, db.projects);
  }, [view, running, now, db.projects, persona]);

  // Escape closes the topmost of the menu, the help sheet and the idle prompt.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      if (ctxMenu) setCtxMenu(null);
      else if (helpOpen) setHelpOpen(false);
      else if (timer.idleSince !== null) timer.keepRunning();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [ctxMenu, helpOpen, timer.idleSince, timer.keepRunning]);

  // A click anywhere closes the context menu. Registered after the opening event has
  // finished, so the click that opened the menu does not close it again.
  useEffect(() => {
    if (!ctxMenu) return;
    const close = () => setCtxMenu(null);
    const handle = setTimeout(() => window.addEventListener('click', close), 0);
    return () => {
      clearTimeout(handle);
      window.removeEventListener('click', close);
    };
  }, [ctxMenu]);

  // The native settings snapshot for budget alerts.
  const budgetState = useRef<BudgetAlertState>({ meta: null, map: {} });
  useEffect(() => {
    if (!hasNativeBridge()) return;
    invokeNative('backup_info')
      .then((reply) => metaFromBackupInfo(reply))
      .catch(() => ({}))
      .then((meta) => {
        budgetState.current.meta = meta;
        const map = budgetMapOf(meta);
        if (map) budgetState.current.map = map;
      });
  }, []);

  // Budget alerts whenever entries or projects change.
  useEffect(() => {
    if (!ready) return;
    void fireBudgetAlerts(budgetState.current, db.projects, db.entries);
  }, [ready, db.entries, db.projects]);

  // The command-line companion's commands, through the capture server.
  useEffect(() => {
    if (!hasNativeBridge()) return;
    const interval = setInterval(() => {
      void pollPendingCommand().then((pending) => {
        if (pending === null) return;
        runTimerCommand(cliCommandAction(pending, timerRef.current.isRunning(), getDataSet().projects));
      });
    }, cliPollMs);
    return () => clearInterval(interval);
  }, [runTimerCommand]);

  // Files dropped on the window.
  useEffect(() => {
    const onDrop = (event: DragEvent) =>
      handleFileDrop(
        event,
        parseDroppedCsv,
        () => Number(getDataSet().settings.roundMinutes) || 0,
        (name, parsed) => {
          setDroppedImport(parsed);
          setView('import');
          showToast(droppedToast(name, parsed));
        },
      );
    window.addEventListener('dragover', allowFileDrag);
    window.addEventListener('drop', onDrop);
    return () => {
      window.removeEventListener('dragover', allowFileDrag);
      window.removeEventListener('drop', onDrop);
    };
  }, []);

  useFocusReload(ready);

  useKeyboardShortcuts(
    { view, focusedRow, search, helpOpen },
    { setView, toggleSidebar: () => setSidebarCollapsed((c) => !c), openHelp: () => setHelpOpen(true), setFocusedRow },
  );

  // Values derived from the set.
  // Not on `db` itself: the timeline's refresh swaps the set every few seconds.
  const badges = useMemo(() => badgeCounts(db), [db.entries, db.invoices, db.expenses]);
  const weekMs = useMemo(() => unbilledMs(db.entries), [db.entries]);
  const budget = useMemo(() => runningBudget(running, db.projects, db.entries), [running, db.projects, db.entries]);
  const overBudget = isOverBudget(budget, running, now);

  // The onboarding stays once shown, whatever its steps add, until it finishes.
  const wantsOnboarding =
    ready && db.settings.onboarded !== true && db.clients.length === 0 && db.entries.length === 0;
  if (wantsOnboarding && !onboarding) setOnboarding(true);
  if (onboarding && db.settings.onboarded === true) setOnboarding(false);

  const go = useCallback((next: string) => setView(next), []);
  const onConsumed = useCallback(() => setDroppedImport(null), []);
  const toggleSidebar = useCallback(() => setSidebarCollapsed((c) => !c), []);

  // The toast line stays mounted under every screen, so it listens without a gap; in the shell
  // it draws inside the footer strip.
  return (
    <>
      {screen()}
      <ToastBar host={toastPlace} />
    </>
  );

  function screen() {
    if (!loaded) return <SplashScreen />;
    if (loadError !== null) return <LoadErrorScreen error={loadError} />;
    if (onboarding || wantsOnboarding) {
      return (
        <OnboardingWizard
          db={db}
          persona={persona}
          mutate={mutate}
          onFinish={() => {
            setOnboarding(false);
            setView('today');
          }}
        />
      );
    }
    return shellLayout();
  }

  function shellLayout() {
    const props: RootViewProps = {
      db,
      mutate,
      go,
      del: deleteWithUndo,
      persona,
      running,
      now,
      onStart: startTimer,
      onStop: stopTimer,
      weekMs,
      selected,
      setSelected,
      search,
      focusedRow,
      setFocusedRow,
      setCtxMenu,
      initial: droppedImport,
      onConsumed,
    };
    const narrow = window.innerWidth <= 900;
    const runningProject = running ? projectName(db.projects, running.projectId) : undefined;

    return (
      <div className="app">
        <div className="shell">
          <Sidebar
            view={view}
            collapsed={sidebarCollapsed}
            onToggle={toggleSidebar}
            go={go}
            persona={persona}
            badges={badges}
          />
          <div className="maincol">
            <Toolbar
              view={view}
              search={search}
              setSearch={setSearch}
              onToggleSidebar={toggleSidebar}
              onHelp={() => setHelpOpen(true)}
            />
            <main className="main">
              {helpOpen && <HelpSheet persona={persona} onClose={() => setHelpOpen(false)} />}
              <ViewStage view={view} isKept={isKeptView} render={(id) => findView(id)?.render(props)} />
            </main>
          </div>
        </div>
        {!sidebarCollapsed && (
          <div
            className={narrow ? 'sidebar-backdrop shown' : 'sidebar-backdrop'}
            aria-hidden="true"
            onClick={() => setSidebarCollapsed(true)}
          />
        )}
        {ctxMenu && <ContextMenu menu={ctxMenu} onClose={() => setCtxMenu(null)} />}
        {timer.idleSince !== null && running && (
          <IdleBar
            now={now}
            idleSince={timer.idleSince}
            onLogUpToIdle={timer.logUpToIdle}
            onKeepRunning={timer.keepRunning}
          />
        )}
        {timer.nudge && <NudgeBar nudge={timer.nudge} onDismiss={timer.closeNudge} />}
        <PunchStrip
          running={running}
          now={now}
          project={runningProject}
          overBudget={overBudget}
          toastPlace={setToastPlace}
          onStop={stopTimer}
        />
      </div>
    );
  }
}
