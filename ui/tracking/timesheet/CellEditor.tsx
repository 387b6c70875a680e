import type { DataSet, RecordId } from '../../model/types';
import type { CellEditorTarget } from './cellEditor';

interface CellEditorProps {
  db: DataSet;
  target: CellEditorTarget;
  hours: string;
  note: string;
  onTarget: (target: CellEditorTarget) => void;
  onHours: (text: string) => void;
  onNote: (text: string) => void;
  onSave: () => void;
  onCancel: () => void;
}

/** Hours for one day of one project and task. */
export function CellEditor({ db, target, hours, note, onTarget, onHours, onNote, onSave, onCancel }: CellEditorProps) {
  const projects = db.projects.filter((p) => !p.archived);
  const tasks = db.tasks.filter((t) => t.projectId === target.projectId && !t.archived);
  const saveOnEnter = (event: { key: string }) => {
    if (event.key === 'Enter') onSave();
  };
  const setProject = (projectId: RecordId) => onTarget({ ...target, projectId, taskId: null });
  return (
    <div className="card pad" style={{ maxWidth: 640, marginTop: 14 }}>
      <b>{new Date(target.date).toDateString()}</b>
      <div className="startrow" style={{ marginTop: 10 }}>
        <select aria-label="Project" value={target.projectId} onChange={(e) => setProject(e.target.value)}>
          {projects.map((p) => (
            <option key={p.id} value={p.id}>
              {p.name}
            </option>
          ))}
        </select>
        <select aria-label="Task" value={target.taskId ?? ''} onChange={(e) => onTarget({ ...target, taskId: e.target.value || null })}>
          <option value="">no task</option>
          {tasks.map((t) => (
            <option key={t.id} value={t.id}>
              {t.name}
            </option>
          ))}
        </select>
        <input
          aria-label="Hours"
          placeholder="Hours"
          className="mono"
          style={{ width: 90 }}
          value={hours}
          onChange={(e) => onHours(e.target.value)}
          onKeyDown={saveOnEnter}
        />
        <input aria-label="Note" placeholder="Note (optional)" value={note} onChange={(e) => onNote(e.target.value)} onKeyDown={saveOnEnter} />
        <button type="button" className="btn primary" onClick={onSave}>
          Log
        </button>
        <button type="button" className="btn" onClick={onCancel}>
          Cancel
        </button>
      </div>
    </div>
  );
}
