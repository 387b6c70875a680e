import { produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { importClientsProjects, previewClientsProjects } from './clientsImport';
import { parseClientsProjectsCsv, type ClientsProjectsRow } from './csvClients';
import { rateAt } from './rates';
import { client, dataSet, project } from './testing/builders';
import type { DataSet } from './types';

const now = new Date(2024, 5, 10, 12, 0).getTime();

function run(db: DataSet, rows: readonly ClientsProjectsRow[]) {
  let counts = { clients: 0, projects: 0, tasks: 0 };
  const next = produce(db, (draft) => {
    counts = importClientsProjects(draft, rows, now);
  });
  return { db: next, counts };
}

const acmeFile = 'Client,Project,Rate,Budget,Tasks\nAcme,Website,"1.234,56",40,Design | Build\n';

describe('importClientsProjects', () => {
  it('creates the client, the project with its rate and budget, and the tasks; again creates nothing', () => {
    const rows = parseClientsProjectsCsv(acmeFile).rows;
    const first = run(dataSet(), rows);
    expect(first.counts).toEqual({ clients: 1, projects: 1, tasks: 2 });
    expect(first.db.clients).toEqual([{ id: expect.any(String), name: 'Acme', email: '', address: '', defaultRate: 0 }]);
    const website = first.db.projects[0]!;
    expect(website).toEqual({
      id: expect.any(String),
      clientId: first.db.clients[0]!.id,
      name: 'Website',
      rate: 1234.56,
      archived: false,
      rateHistory: [{ from: '2024-06-10', rate: 1234.56 }],
      budgetHours: 40,
    });
    expect(first.db.tasks.map((t) => [t.projectId, t.name, t.archived])).toEqual([
      [website.id, 'Design', false],
      [website.id, 'Build', false],
    ]);
    const again = run(first.db, parseClientsProjectsCsv(acmeFile.toUpperCase()).rows);
    expect(again.counts).toEqual({ clients: 0, projects: 0, tasks: 0 });
    expect(again.db.projects).toEqual(first.db.projects);
    expect(again.db.tasks).toHaveLength(2);
  });

  it('fills a rate that is not above 0 and an absent budget, never an existing one', () => {
    const seeded = dataSet({
      clients: [client({ id: 'c1', name: 'Acme' })],
      projects: [
        project({ id: 'p0', clientId: 'c1', name: 'Zero', rate: 0 }),
        project({ id: 'p9', clientId: 'c1', name: 'Ninety', rate: 90, budgetHours: 5 }),
        project({ id: 'pb', clientId: 'c1', name: 'NoBudget', rate: 0, budgetHours: 0 }),
      ],
    });
    const rows = parseClientsProjectsCsv('Client,Project,Rate,Budget\nacme,zero,120,10\nAcme,NINETY,150,20\nAcme,NoBudget,,30\n').rows;
    const { db, counts } = run(seeded, rows);
    expect(counts).toEqual({ clients: 0, projects: 0, tasks: 0 });
    expect(db.projects.map((p) => [p.name, p.rate, p.budgetHours])).toEqual([
      ['Zero', 120, 10],
      ['Ninety', 90, 5],
      ['NoBudget', 0, 0],
    ]);
  });

  it('prices later hours at the imported rate on a project the entries import made', () => {
    const seeded = dataSet({
      clients: [client({ id: 'c1', name: 'Acme' })],
      projects: [project({ id: 'p1', clientId: 'c1', name: 'Site', rate: 0, rateHistory: [{ from: '2024-06-01', rate: 0 }] })],
    });
    const { db } = run(seeded, [{ client: 'Acme', project: 'Site', rate: 80, tasks: [] }]);
    expect(rateAt(db, 'p1', new Date(2024, 4, 1).getTime())).toBe(80);
    expect(rateAt(db, 'p1', new Date(2024, 6, 1).getTime())).toBe(80);
  });

  it('matches the first client of a name, fills a missing currency and files empty clients together', () => {
    const seeded = dataSet({ clients: [client({ id: 'c1', name: 'Acme' }), client({ id: 'c2', name: 'ACME', currency: '$' })] });
    const rows = parseClientsProjectsCsv('Client,Project,Currency,Task\nACME,Site,€,QA\n,Misc,,x;X\nimported client,Other,£,\n').rows;
    const { db, counts } = run(seeded, rows);
    expect(counts).toEqual({ clients: 1, projects: 3, tasks: 2 });
    expect(db.clients.map((c) => [c.name, c.currency])).toEqual([
      ['Acme', '€'],
      ['ACME', '$'],
      ['Imported client', '£'],
    ]);
    expect(db.projects.map((p) => [p.name, p.clientId])).toEqual([
      ['Site', 'c1'],
      ['Misc', db.clients[2]!.id],
      ['Other', db.clients[2]!.id],
    ]);
    expect(db.tasks.map((t) => t.name)).toEqual(['QA', 'x']);
  });

  it('gives a new client the currency of its first row', () => {
    const { db } = run(dataSet(), [{ client: 'Initech', project: 'Ops', currency: '£', tasks: [] }]);
    expect(db.clients[0]).toMatchObject({ name: 'Initech', currency: '£' });
  });
});

describe('previewClientsProjects', () => {
  it('counts distinct new clients and projects ignoring case, and every task name', () => {
    const db = dataSet({
      clients: [client({ id: 'c1', name: 'Acme' })],
      projects: [project({ id: 'p1', clientId: 'c1', name: 'Site' })],
    });
    const rows = parseClientsProjectsCsv(
      'Client,Project,Tasks\nacme,SITE,a|b\nAcme,Blog,a\nGlobex,Portal,\nGLOBEX,portal,\n,Misc,\n,misc,c\n',
    ).rows;
    expect(previewClientsProjects(db, rows)).toEqual({ rows: 6, newClients: 2, newProjects: 3, tasks: 4 });
  });
});
