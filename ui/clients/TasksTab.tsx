import type { CatalogueProps } from './catalogueProps';
import { AddTaskRow } from './AddTaskRow';

export function TasksTab({ db, mutate, persona }: Pick<CatalogueProps, 'db' | 'mutate' | 'persona'>) {
  const projectName = new Map(db.projects.map((p) => [p.id, p.name] as const));
  return (
    <>
      <table className="grid">
        <thead>
          <tr>
            <th>Task</th>
            <th>Project</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {db.tasks.length === 0 && (
            <tr>
              <td colSpan={3} className="empty">
                Tasks live under projects. Optional. Add one below to split a project’s time.
              </td>
            </tr>
          )}
          {db.tasks.map((task) => (
            <tr key={task.id} className={task.archived ? 'archived' : undefined}>
              <td>{task.name}</td>
              <td className="sub">{projectName.get(task.projectId) ?? ''}</td>
              <td className="num">
                <button
                  type="button"
                  className="linkbtn"
                  onClick={() =>
                    mutate((draft) => {
                      const found = draft.tasks.find((t) => t.id === task.id);
                      if (found) found.archived = !found.archived;
                    })
                  }
                >
                  {task.archived ? 'restore' : 'archive'}
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      <AddTaskRow db={db} mutate={mutate} persona={persona} />
    </>
  );
}
