// The ten fixed personas: the words of each trade, its starter tasks and tag suggestions, its
// accent and, for law firms, its preset rounding and daily goal. The first is the default.
import type { Hours, Minutes } from './types';

export interface PersonaEstimateWords {
  /** Name of the estimates list view. */
  title: string;
  /** New-estimate button and builder heading. */
  button: string;
  /** Accept-and-convert action. */
  convert: string;
  /** Placeholder of a line description. */
  lineHint: string;
}

export interface Persona {
  slug: string;
  label: string;
  blurb: string;
  projectNoun: string;
  projectNounPlural: string;
  clientNoun: string;
  taskNoun: string;
  tagNoun: string;
  invoiceNoun: string;
  expenseNoun: string;
  tasks: readonly string[];
  tags: readonly string[];
  tagPrompt: string;
  /** "#rrggbb"; absent = the default accent. */
  accent?: string;
  settings?: { roundMinutes: Minutes; dailyGoalHours: Hours };
  firstProjectHint: string;
  estimate: PersonaEstimateWords;
}

const estimateWords: PersonaEstimateWords = {
  title: 'Estimates',
  button: 'New estimate',
  convert: 'Convert → Invoice',
  lineHint: 'e.g. Discovery workshop',
};

const quoteWords = (lineHint: string): PersonaEstimateWords => ({
  title: 'Quotes',
  button: 'New quote',
  convert: 'Accepted → Invoice',
  lineHint,
});

const plainNouns = {
  projectNoun: 'Project',
  projectNounPlural: 'Projects',
  clientNoun: 'Client',
  taskNoun: 'Task',
  tagNoun: 'Tags',
  invoiceNoun: 'Invoice',
  expenseNoun: 'Expenses',
} as const;

export const personas: readonly Persona[] = [
  {
    slug: 'general',
    label: 'General',
    blurb: 'The default. Clients, projects, tasks, tags.',
    ...plainNouns,
    tasks: [],
    tags: [],
    tagPrompt: 'Tags (comma-sep)',
    firstProjectHint: 'Website redesign',
    estimate: estimateWords,
  },
  {
    slug: 'law-firms',
    label: 'Law firms',
    blurb: 'Matters, 6-minute units, daily target, narratives that bill.',
    ...plainNouns,
    projectNoun: 'Matter',
    projectNounPlural: 'Matters',
    taskNoun: 'Work type',
    expenseNoun: 'Disbursements',
    tasks: ['Calls', 'Letters', 'Drafting', 'Research', 'Appearances', 'Admin'],
    tags: [],
    tagPrompt: 'Tags (optional)',
    accent: '#7d2a2a',
    settings: { roundMinutes: 6, dailyGoalHours: 6 },
    firstProjectHint: 'Smith conveyance',
    estimate: estimateWords,
  },
  {
    slug: 'accounting-finance',
    label: 'Accounting & finance',
    blurb: 'Recurring engagements, close-week bursts, retainers as reminders.',
    ...plainNouns,
    projectNoun: 'Engagement',
    projectNounPlural: 'Engagements',
    taskNoun: 'Close step',
    tasks: ['Reconcile', 'Journals', 'Payroll', 'Review'],
    tags: [],
    tagPrompt: 'Period e.g. 2026-09 (comma-sep)',
    accent: '#1f5f4a',
    firstProjectHint: 'Acme — monthly books',
    estimate: { ...estimateWords, lineHint: 'e.g. Monthly bookkeeping — March' },
  },
  {
    slug: 'architecture',
    label: 'Architecture',
    blurb: 'Stages with fee allowances, milestone bills, variations priced from history.',
    ...plainNouns,
    projectNoun: 'Stage',
    projectNounPlural: 'Stages',
    taskNoun: 'Work kind',
    expenseNoun: 'Disbursements',
    tasks: ['Drawings', 'Coordination', 'Site', 'Admin'],
    tags: ['VO1', 'VO2'],
    tagPrompt: 'Variation e.g. VO1, VO2',
    accent: '#2e4a66',
    firstProjectHint: 'Smith house — Concept',
    estimate: {
      title: 'Fee proposals',
      button: 'New fee proposal',
      convert: 'Accept → Invoice',
      lineHint: 'e.g. Concept stage fee',
    },
  },
  {
    slug: 'construction',
    label: 'Construction',
    blurb: 'Jobs, daily site logs, materials on the bill, variations same-day.',
    ...plainNouns,
    projectNoun: 'Job',
    projectNounPlural: 'Jobs',
    taskNoun: 'Trade',
    expenseNoun: 'Materials',
    tasks: ['Demo', 'Rough-in', 'Fit-off', 'Admin'],
    tags: ['VO1', 'VO2'],
    tagPrompt: 'Variation e.g. VO1, VO2',
    accent: '#9a6b16',
    firstProjectHint: 'Job 214 — Bathroom',
    estimate: quoteWords('e.g. Labour — rough-in'),
  },
  {
    slug: 'advertising-marketing',
    label: 'Advertising & marketing',
    blurb: 'Campaigns and retainers, budget bars watched mid-flight.',
    ...plainNouns,
    projectNoun: 'Campaign',
    projectNounPlural: 'Campaigns',
    clientNoun: 'Brand',
    taskNoun: 'Workstream',
    tagNoun: 'Channels',
    tasks: ['Creative', 'Media', 'Account', 'Production'],
    tags: ['Social', 'Search', 'OOH', 'Email'],
    tagPrompt: 'Channel e.g. Social, Search',
    accent: '#a1284f',
    firstProjectHint: 'Q1 brand push',
    estimate: { ...estimateWords, lineHint: 'e.g. Q1 brand push — creative' },
  },
  {
    slug: 'design-teams',
    label: 'Design teams',
    blurb: 'Deliverables, revision rounds that count, day rates beside hours.',
    ...plainNouns,
    projectNoun: 'Deliverable',
    projectNounPlural: 'Deliverables',
    taskNoun: 'Craft',
    tagNoun: 'Rounds',
    tasks: ['Concept', 'Refinement', 'Art direction', 'Admin'],
    tags: ['r1', 'r2', 'r3'],
    tagPrompt: 'Round e.g. r1, r2',
    accent: '#5b4a9f',
    firstProjectHint: 'Brand identity',
    estimate: quoteWords('e.g. Identity — fixed fee'),
  },
  {
    slug: 'photographers',
    label: 'Photographers',
    blurb: 'Shoot days at a day rate, edit hours that still get billed.',
    ...plainNouns,
    projectNoun: 'Job',
    projectNounPlural: 'Jobs',
    taskNoun: 'Step',
    tasks: ['Shoot', 'Cull', 'Retouch', 'Admin'],
    tags: ['shoot', 'selects'],
    tagPrompt: 'Tag e.g. shoot, selects',
    accent: '#8a2f2f',
    firstProjectHint: 'Spring campaign',
    estimate: quoteWords('e.g. Shoot day — day rate'),
  },
  {
    slug: 'freelancers',
    label: 'Freelancers',
    blurb: 'The default words, for one freelancer working solo.',
    ...plainNouns,
    tasks: [],
    tags: [],
    tagPrompt: 'Tags (comma-sep)',
    firstProjectHint: 'Website redesign',
    estimate: estimateWords,
  },
  {
    slug: 'sole-practitioners',
    label: 'Sole practitioners',
    blurb: 'One biller, no seat minimum. Rounding is the whole job.',
    ...plainNouns,
    projectNoun: 'Engagement',
    projectNounPlural: 'Engagements',
    tasks: ['Prep', 'Call', 'Delivery'],
    tags: [],
    tagPrompt: 'Tags (comma-sep)',
    firstProjectHint: 'Advisory — March',
    estimate: { ...estimateWords, lineHint: 'e.g. Advisory retainer — Q3' },
  },
];
