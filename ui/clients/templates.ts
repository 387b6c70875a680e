// Project templates: a saved project shape (rate, budget, task names) to start new ones from.
import { toDayString } from '../model/days';
import { newId } from '../model/ids';
import type { DataSet, EpochMs, Project, ProjectTemplate, RecordId } from '../model/types';

/** Appends a template made from the project, in `db` (the copy inside a change). */
export function saveProjectAsTemplate(db: DataSet, project: Project): void {
  const template: ProjectTemplate = {
    id: newId(db.templates),
    name: project.name,
    rate: project.rate,
    tasks: db.tasks.filter((t) => t.projectId === project.id && !t.archived).map((t) => t.name),
  };
  if (project.budgetHours !== undefined) template.budgetHours = project.budgetHours;
  db.templates.push(template);
}

/** Adds a project (for the first client) with the template's tasks; returns its id, or null without clients. */
export function projectFromTemplate(db: DataSet, template: ProjectTemplate, now: EpochMs): RecordId | null {
  const client = db.clients[0];
  if (!client) return null;
  const project: Project = {
    id: newId(db.projects),
    name: `${template.name} (copy)`,
    clientId: client.id,
    rate: template.rate,
    archived: false,
    rateHistory: [{ from: toDayString(now), rate: template.rate }],
  };
  if (template.budgetHours !== undefined) project.budgetHours = template.budgetHours;
  db.projects.push(project);
  for (const name of template.tasks) {
    db.tasks.push({ id: newId(db.tasks), projectId: project.id, name, archived: false });
  }
  return project.id;
}
