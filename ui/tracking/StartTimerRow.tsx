import { memo, useMemo } from 'react';
import type { Persona } from '../model/personas';
import type { Project, Task, TimeEntry } from '../model/types';
import { useVisitState } from '../shell/viewVisit';
import { noteSuggestions } from './recentWork';

interface StartTimerRowProps {
  projects: readonly Project[];
  tasks: readonly Task[];
  entries: readonly TimeEntry[];
  onStart: (projectId: string, taskId: string | null, note: string) => void;
  persona: Persona;
}

/** Project, task and note pickers with "▶ Start timer". Drawn again only when its props change, not on every tick. */
export const StartTimerRow = memo(function StartTimerRow({ projects, tasks, entries, onStart, persona }: StartTimerRowProps) {
  // The choices last while the row is shown; a visit to another view drops them.
  const [projectId, setProjectId] = useVisitState(() => projects[0]?.id ?? '');
  const [taskId, setTaskId] = useVisitState(() => '');
  const [note, setNote] = useVisitState(() => '');
  const projectTasks = tasks.filter((t) => t.projectId === projectId && !t.archived);
  const listId = `notes-${projectId}`;
  const notes = useMemo(() => noteSuggestions(entries, projectId), [entries, projectId]);

  const start = () => {
    if (projectId === '') return;
    onStart(projectId, taskId === '' ? null : taskId, note);
  };

  return (
    <>
      <select
        aria-label="Project"
        value={projectId}
        onChange={(event) => {
          setProjectId(event.target.value);
          setTaskId('');
        }}
      >
        {projects.map((p) => (
          <option key={p.id} value={p.id}>
            {p.name}
          </option>
        ))}
      </select>
      <select
        aria-label={persona.taskNoun}
        value={taskId}
        disabled={projectTasks.length === 0}
        onChange={(event) => setTaskId(event.target.value)}
      >
        <option value="">no {persona.taskNoun.toLowerCase()}</option>
        {projectTasks.map((t) => (
          <option key={t.id} value={t.id}>
            {t.name}
          </option>
        ))}
      </select>
      <input
        aria-label="Note"
        placeholder="Note…"
        style={{ width: 180 }}
        list={listId}
        value={note}
        onChange={(event) => setNote(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') start();
        }}
      />
      <datalist id={listId}>
        {notes.map((text) => (
          <option key={text} value={text} />
        ))}
      </datalist>
      <button type="button" className="btn signal" disabled={projectId === ''} onClick={start}>
        ▶ Start timer
      </button>
    </>
  );
});
