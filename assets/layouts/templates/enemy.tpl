# Every enemy kind's clip: the body the code centres on ("enemy"), where attacks aim
# ("attack_target"), two look variants of arms, eyes and mouths, and the parts some kinds hide
# when they die. The angry sequence (1..299) runs on into the idle sequence (300..340); kinds with
# a performance loop decide at "idle_end", the others restart at the last frame.

instance enemy_Can KIND=101 COLOUR=150,110,70
instance enemy_Trash KIND=102 COLOUR=150,110,70
instance enemy_ToxicWaste KIND=103 COLOUR=150,110,70
instance enemy_Car KIND=104 COLOUR=150,110,70
instance enemy_Dumpster KIND=105 COLOUR=150,110,70
instance enemy_TrashPile KIND=106 COLOUR=150,110,70
instance enemy_BananaPeel KIND=107 COLOUR=150,110,70
instance enemy_CanCube KIND=108 COLOUR=150,110,70
instance enemy_FutureFlier KIND=201 COLOUR=120,80,170
instance enemy_SmogMonster KIND=202 COLOUR=120,80,170
instance enemy_ChemicalFactory KIND=203 COLOUR=120,80,170
instance enemy_ChemicalFactory2 KIND=204 COLOUR=120,80,170
instance enemy_Factory KIND=205 COLOUR=120,80,170
instance enemy_DrVexley KIND=301 COLOUR=190,60,60
instance enemy_Fallox KIND=302 COLOUR=190,60,60
instance enemy_Gorvash KIND=303 COLOUR=190,60,60
instance enemy_Grabbard KIND=304 COLOUR=190,60,60
instance enemy_Oozmund KIND=305 COLOUR=190,60,60
instance enemy_Scurrik KIND=306 COLOUR=190,60,60
instance enemy_Clankrow KIND=307 COLOUR=190,60,60
instance enemy_Fallox2 KIND=308 COLOUR=190,60,60
instance enemy_FalloxFace KIND=309 COLOUR=190,60,60
instance enemy_EvilOilrig KIND=310 COLOUR=190,60,60
instance enemy_FutureFlierSide KIND=311 COLOUR=190,60,60
instance enemy_HoverVillain KIND=312 COLOUR=190,60,60
instance enemy_MetalBird KIND=313 COLOUR=190,60,60
instance enemy_MutantPlantFace KIND=314 COLOUR=190,60,60
instance enemy_MutantPlantSide KIND=315 COLOUR=190,60,60
instance enemy_MutantRat KIND=316 COLOUR=190,60,60
instance enemy_Scurrikcopter KIND=317 COLOUR=190,60,60
instance enemy_OozmundSpray KIND=318 COLOUR=190,60,60
instance enemy_OozmundSprayFace KIND=319 COLOUR=190,60,60
instance enemy_SmogMonsterSide KIND=320 COLOUR=190,60,60
instance enemy_TentacleMutant KIND=321 COLOUR=190,60,60
instance enemy_ToxicMonster KIND=322 COLOUR=190,60,60
instance enemy_ToxicMonsterSide KIND=323 COLOUR=190,60,60
instance enemy_ToxicSlime KIND=324 COLOUR=190,60,60

stage 720 1140
frames 420
label 1 angry_start
label 300 idle_start
label 340 idle_end
sprite smoke_1 300 470 90 90 shape circle fill 120 120 120 160
sprite smoke_2 420 450 80 80 shape circle fill 140 140 140 150
sprite steam_1 360 640 60 80 shape round fill 230 230 240 150
sprite hover_flame1 360 360 50 70 shape round gradient 255 230 120 230 90 30
sprite flier_flame 300 380 40 60 shape round gradient 255 230 120 230 90 30
sprite oildrop1 440 420 24 34 shape round fill 30 30 40
sprite oil_1 280 420 30 30 shape circle fill 30 30 40
sprite enemy 360 500 240 240 shape round fill {COLOUR} outline 40 30 30 4 caption "{NAME}"
sprite arm1_left 220 500 60 140 shape round fill {COLOUR} outline 40 30 30 3 anchor 0.5 0.9
sprite arm1_right 500 500 60 140 shape round fill {COLOUR} outline 40 30 30 3 anchor 0.5 0.9
sprite arm2_left 225 470 70 110 shape rect fill {COLOUR} outline 40 30 30 3 anchor 0.5 0.9
sprite arm2_right 495 470 70 110 shape rect fill {COLOUR} outline 40 30 30 3 anchor 0.5 0.9
sprite eye1_left 320 540 40 40 shape circle fill 255 255 255 outline 20 20 20 3
sprite eye1_right 400 540 40 40 shape circle fill 255 255 255 outline 20 20 20 3
sprite eye2_middle 360 545 70 50 shape circle fill 255 240 120 outline 20 20 20 3
sprite mouth1_ 360 460 90 24 shape round fill 60 20 20
sprite mouth2_ 360 455 60 40 shape circle fill 60 20 20
sprite instance1 360 640 40 40 shape circle fill 255 220 80 outline 120 90 20 2
marker attack_target 360 620
anim smoke_1 1-420 y 470>500
anim smoke_2 1-420 y 450>490
