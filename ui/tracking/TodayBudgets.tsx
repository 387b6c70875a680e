import type { Hours, Project, RunningTimer } from '../model/types';
import { budgetRow, oneDecimal, runningHours } from './todayFigures';

const shownRows = 5;

interface TodayBudgetsProps {
  projects: readonly Project[];
  hoursByProject: ReadonlyMap<string, Hours>;
  running: RunningTimer | null;
  now: number;
}

/** The live budgets card: the first five budget projects, moving with a running timer. */
export function TodayBudgets({ projects, hoursByProject, running, now }: TodayBudgetsProps) {
  return (
    <div className="card pad" style={{ marginBottom: 14 }}>
      <div className="sectlabel" style={{ display: 'flex', justifyContent: 'space-between' }}>
        <span>Budgets — live</span>
        <span>{projects.length} tracked</span>
      </div>
      {projects.slice(0, shownRows).map((project) => {
        const live = running?.projectId === project.id ? runningHours(running.startedAt, now) : 0;
        const row = budgetRow(project, (hoursByProject.get(project.id) ?? 0) + live);
        return (
          <div key={project.id} className="budget-row" style={{ display: 'flex', alignItems: 'center', gap: 10, margin: '6px 0' }}>
            <span style={{ flex: 1 }}>
              {project.name}{' '}
              <span className="sub mono">
                {oneDecimal(row.used)}/{project.budgetHours}h · {row.percent}%
              </span>
            </span>
            <span style={{ width: 160, maxWidth: 160, height: 8, borderRadius: 4, background: 'var(--paper-deep)', overflow: 'hidden' }}>
              <span
                data-testid="budget-fill"
                style={{ display: 'block', height: '100%', width: `${Math.min(100, row.percent)}%`, background: row.barColor }}
              />
            </span>
            {row.chip && (
              <span className="chip" style={{ background: row.chip.color, color: '#fff' }}>
                {row.chip.text}
              </span>
            )}
          </div>
        );
      })}
      {projects.length > shownRows && <div className="sub">…and {projects.length - shownRows} more in Reports</div>}
    </div>
  );
}
