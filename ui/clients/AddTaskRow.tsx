import { useState } from 'react';
import { showToast } from '../model/toast';
import type { CatalogueProps } from './catalogueProps';
import { addTask } from './catalogue';

/** Project picker, task name and "＋ Add task". */
export function AddTaskRow({ db, mutate, persona }: Pick<CatalogueProps, 'db' | 'mutate' | 'persona'>) {
  const [projectId, setProjectId] = useState('');
  const [name, setName] = useState('');
  const example = persona.tasks[0] ?? 'Design review';

  // Enter with a missing part does nothing; the button says what is missing.
  const add = (explain: boolean) => {
    const trimmed = name.trim();
    if (trimmed === '' || projectId === '') {
      if (explain) showToast('Pick a project and task name.');
      return;
    }
    mutate((draft) => addTask(draft, projectId, trimmed));
    setName('');
  };

  const placeholder = `${persona.taskNoun} name e.g. ${example}`;
  return (
    <div className="addinline">
      <select aria-label="Project" value={projectId} onChange={(event) => setProjectId(event.target.value)}>
        <option value="">Choose project…</option>
        {db.projects
          .filter((p) => !p.archived)
          .map((p) => (
            <option key={p.id} value={p.id}>
              {p.name}
            </option>
          ))}
      </select>
      <input
        value={name}
        placeholder={placeholder}
        // Wide enough for its hint, which names an example task of the trade.
        style={{ width: `${placeholder.length + 2}ch`, maxWidth: '100%' }}
        aria-label="Task name"
        onChange={(event) => setName(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') add(false);
        }}
      />
      <button type="button" className="btn" onClick={() => add(true)}>
        ＋ Add task
      </button>
    </div>
  );
}
