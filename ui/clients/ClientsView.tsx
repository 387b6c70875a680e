import { useState } from 'react';
import type { CatalogueProps } from './catalogueProps';
import { ClientsTab } from './ClientsTab';
import { ProjectsTab } from './ProjectsTab';
import { TasksTab } from './TasksTab';
import { TabBar } from '../shell/TabBar';

type Tab = 'clients' | 'projects' | 'tasks';

/** The catalogue: clients, projects and tasks in three tabs. */
export function ClientsView(props: CatalogueProps) {
  const { db, persona } = props;
  const [tab, setTab] = useState<Tab>('clients');
  const tabs: [Tab, string][] = [
    ['clients', `${persona.clientNoun}s (${db.clients.length})`],
    ['projects', `${persona.projectNounPlural} (${db.projects.length})`],
    ['tasks', `${persona.taskNoun}s (${db.tasks.length})`],
  ];
  return (
    <div>
      <h1>Clients &amp; {persona.projectNounPlural}</h1>
      <TabBar tabs={tabs} current={tab} onPick={setTab} />
      {tab === 'clients' && <ClientsTab {...props} />}
      {tab === 'projects' && <ProjectsTab db={db} mutate={props.mutate} persona={persona} />}
      {tab === 'tasks' && <TasksTab db={db} mutate={props.mutate} persona={persona} />}
    </div>
  );
}
